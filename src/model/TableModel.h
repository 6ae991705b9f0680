#pragma once
#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "KeptJournals.h"
#include "ModelChecks.h"
#include "RowMarks.h"
#include "SaveQuestions.h"
#include "StateFiles.h"
#include "error.h"
#include "file_stamp.h"

namespace wimdesk {
class SWD;
struct ViewPlan;
class History;
class DocumentChecks;
struct CheckSettings;
struct ChartRequest;
struct ChartGrid;
class FreeLater;
struct SavedFile;
using VehicleId = std::uint64_t;
}  // namespace wimdesk
struct CorrectionState;
struct ChartPicture;

// The one table model the scene binds to: 24 fixed columns over the open SWD document. It keeps
// no copy of vehicle data; every answer is read from the document when it is asked for.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
    Q_PROPERTY(int selectedRow READ getSelectedRow WRITE setSelectedRow NOTIFY selectedRowChanged)
    // Values the scene shares with the program: the number of table columns and the drawing
    // scale (pixels per metre of axle distance).
    Q_PROPERTY(int columnTotal READ columnTotal CONSTANT)
    Q_PROPERTY(int pixelPerMeter READ pixelPerMeter CONSTANT)
    // How many axle weights (W1...) and axle distances (A1...) the table has columns for.
    Q_PROPERTY(int axleWeightColumns READ axleWeightColumns CONSTANT)
    Q_PROPERTY(int axleDistanceColumns READ axleDistanceColumns CONSTANT)
    // Undo and redo of corrections, and whether the document differs from its file.
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoTextChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY redoTextChanged)
    Q_PROPERTY(bool modified READ modified NOTIFY modifiedChanged)
    // A background task runs: corrections are refused and the tools wait (TableModel_background.cpp).
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString backgroundText READ backgroundText NOTIFY backgroundProgress)
    // The task that runs is a check of the whole document.
    Q_PROPERTY(bool checking READ checking NOTIFY busyChanged)
    // From this many vehicles on, the first check of a document runs in the background.
    Q_PROPERTY(int checksInBackgroundFrom READ checksInBackgroundFrom WRITE setChecksInBackgroundFrom NOTIFY
                   checksInBackgroundFromChanged)
    // The window's abilities beside the contract, one object each.
    Q_PROPERTY(KeptJournals* keptJournals READ keptJournals CONSTANT)
    Q_PROPERTY(SaveQuestions* saveQuestions READ saveQuestions CONSTANT)
    Q_PROPERTY(StateFiles* stateFiles READ stateFiles CONSTANT)
    Q_PROPERTY(ModelChecks* checks READ modelChecks CONSTANT)
    Q_PROPERTY(RowMarks* marks READ marks CONSTANT)

public:
    KeptJournals* keptJournals() const { return kept_journals; }
    SaveQuestions* saveQuestions() const { return save_questions; }
    StateFiles* stateFiles() const { return state_files; }
    ModelChecks* modelChecks() const { return model_checks; }
    RowMarks* marks() const { return row_marks; }

    static constexpr int SchemaRole = Qt::UserRole + 1;

    explicit TableModel(QObject* parent = nullptr);
    ~TableModel() override;

    // --- item model ---
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;
    static int columnTotal();
    static int pixelPerMeter();
    static int axleWeightColumns();
    static int axleDistanceColumns();

    // --- selection, opening, saving, single values ---
    Q_INVOKABLE int getSelectedRow() const;
    Q_INVOKABLE void setSelectedRow(int newSelectedRow);
    Q_INVOKABLE bool dataLoaded() const;
    Q_INVOKABLE int columnWidthProvider(int column) const;
    Q_INVOKABLE int rowCount() const;
    Q_INVOKABLE bool update(const QString& swd_xml);
    Q_INVOKABLE bool save();
    Q_INVOKABLE bool save_as(const QString& filename, bool filtered);
    Q_INVOKABLE QString getOpenedXmlName() const;
    Q_INVOKABLE QString getDataBykey(const QString& key_path) const;

    // --- sort and filter ---
    Q_INVOKABLE int sort(int column);
    Q_INVOKABLE QString sortedColumn() const;
    Q_INVOKABLE int filter(const QVariantList& filters, bool reverse);

    // --- chart data: the whole document, whatever the view ---
    Q_INVOKABLE QVariantList getAllDataByKeys(const QString& key_path1, const QString& key_path2,
                                              const QString& lane) const;
    Q_INVOKABLE QVariantList getAxesDomains() const;
    Q_INVOKABLE QVariantList getAllUniqueDates() const;

    // The whole document's (keyX, keyY) points, as getAllDataByKeys reads them, binned into
    // columns x rows cells over a range (NaN for a bound: the data's own extent). Gives xMin,
    // xMax, yMin, yMax (the range used), columns, rows, counts (row-major, rows from yMin up),
    // vehicles (per cell the identity of one vehicle in it, 0 for none) and total (points binned).
    Q_INVOKABLE QVariantMap chartGrid(const QString& keyX, const QString& keyY, const QString& lane, double xMin,
                                      double xMax, double yMin, double yMax, int columns, int rows) const;
    // chartGrid read off the GUI thread as a background task (progress in vehicles). Once
    // backgroundFinished(true) arrives, the points are kept: chartGrid of the same quantities
    // answers without reading the tree, with the same arguments at once. A cancel keeps nothing.
    Q_INVOKABLE bool chartGridInBackground(const QString& keyX, const QString& keyY, const QString& lane, double xMin,
                                           double xMax, double yMin, double yMax, int columns, int rows);
    // True when chartGrid of these quantities (any lane, range and grid) reads no tree.
    Q_INVOKABLE bool chartDataKept(const QString& keyX, const QString& keyY) const;
    // The marks of several lanes and the shades of one, binned as chartGrid bins them (over one
    // range and lattice when the bounds are given; NaN bounds give each its own extent), as a
    // picture the image provider paints off the GUI thread. request:
    // keyX, keyY, lanes and colors (one each per set, drawn in order), xMin, xMax, yMin, yMax,
    // columns, rows, markSize, shadeLane and shadeColor. Gives source (an image URL), marks and
    // points (per set: non-empty cells, points binned).
    Q_INVOKABLE QVariantMap chartPicture(const QVariantMap& request);
    // The picture of an image id "chart/N" (any thread); null once it is dropped.
    std::shared_ptr<const ChartPicture> chart_picture(const QString& id) const;

    // --- axle edits of the selected vehicle ---
    Q_INVOKABLE QVariantList getAxleDistances() const;
    Q_INVOKABLE double getVehicleLength() const;
    Q_INVOKABLE void deleteAxle(int axle);
    Q_INVOKABLE void splitAxle(int axle);
    Q_INVOKABLE void addAxle(double distance);
    Q_INVOKABLE void divideVehicle(double distance);

    // --- schematic sprite sizes of the selected vehicle ---
    Q_INVOKABLE int getHeadsize() const;
    Q_INVOKABLE int getWheelsize() const;

    // --- why the last call failed ---
    // The message of the last failure of any invokable ("" after a call that changes the document
    // or the view succeeded), and the rule that refused, where the message alone does not say it.
    Q_INVOKABLE QString lastError() const;
    Q_INVOKABLE QString lastErrorDetail() const;

    // --- vehicles by identity, independent of sort and filter ---
    // The vehicle's 1-based place in the file as opened; 0 for a part made by division.
    Q_INVOKABLE int positionInFile(int row) const;
    Q_INVOKABLE int rowOfVehicle(double id) const;     // -1 when the view hides it or there is none
    Q_INVOKABLE double vehicleIdOfRow(int row) const;  // 0 when the row names no vehicle

    // --- the catalogue beside a data file, for Save As into another folder ---
    Q_INVOKABLE bool catalogueBeside(const QString& path) const;
    // Copies the open file's catalogue (and check settings) beside path; false with lastError().
    Q_INVOKABLE bool copyCatalogue(const QString& path);
    // "unclassified" for the catalogue's class of unclassified vehicles, else the section name
    // of that class; "" for a text that names no class of the catalogue.
    Q_INVOKABLE QString classDescription(const QString& cls) const;

    // The column's quantity in full, with the unit its cells show ("GVW — gross vehicle weight, t").
    Q_INVOKABLE QString columnDescription(int column) const;

    // --- find and copy ---
    // Rows of the view, in view order, whose time begins with text or whose plate or note holds it.
    Q_INVOKABLE QVariantList findRows(const QString& text) const;
    // findRows off the GUI thread, on the pattern of the long work below. The matches are kept
    // until the view or a vehicle changes: their count, the index among them of a row (-1 when
    // the row is none), the next match after a row in view order (before it, backwards; round
    // the view; -1 for none) and all of them.
    Q_INVOKABLE bool findInBackground(const QString& text);
    Q_INVOKABLE int foundCount() const;
    Q_INVOKABLE int foundIndex(int row) const;
    Q_INVOKABLE int nextFound(int row, bool backwards) const;
    Q_INVOKABLE QVariantList foundRows() const;
    // Rows first to last (either order) as tab-separated text with a header line, also put on
    // the clipboard.
    Q_INVOKABLE QString copyRows(int first, int last) const;

    // --- files opened before: state, kept in the state folder (the last ten, newest first) ---
    Q_INVOKABLE QStringList recentFiles() const;
    Q_INVOKABLE void rememberFile(const QString& path);
    Q_INVOKABLE void forgetFile(const QString& path);
    Q_INVOKABLE bool fileExists(const QString& path) const;
    // Before anything reads the preferences: when their file is no file of wimdesk's own (a
    // link in its place), they go to a folder of this run's own; gives the sentence that says so.
    static QString keepPreferencesOwn();

    // --- safe corrections (TableModel_history.cpp, TableModel_marks.cpp) ---
    // Undo and redo announce what the correction announced; false, with nothing changed, when
    // there is nothing to undo or redo. The texts say what the step does ("" for none).
    Q_INVOKABLE bool undo();
    Q_INVOKABLE bool redo();
    bool canUndo() const;
    bool canRedo() const;
    QString undoText() const;
    QString redoText() const;
    Q_INVOKABLE QStringList historyTexts() const;  // every step, oldest first
    Q_INVOKABLE int historyPosition() const;       // how many of them are done
    // The document differs from the file on disk (a correction, or equalisation at opening).
    bool modified() const;
    // Puts the vehicle of that row back as it was opened, as one step.
    Q_INVOKABLE bool revertVehicle(int row);

    // Corrections earlier sessions left in their journals for the open file. Every journal that
    // fits the file is offered, oldest first, until it is restored or discarded: pending*
    // describe the one offered now (0 and "" when none is), restore and discard act on it;
    // keptJournals asks about the others.
    Q_INVOKABLE int pendingCorrections() const;
    Q_INVOKABLE QString pendingCorrectionsDate() const;  // when the last of them was made
    Q_INVOKABLE bool restoreCorrections();
    Q_INVOKABLE bool discardCorrections();
    Q_INVOKABLE int staleCorrections() const;  // journals kept aside because their file changed
    Q_INVOKABLE QString journalFolder() const;
    // Another instance corrects the open file ("host (process N)"); "" when none does. This
    // window then views it only: save, save_as and saveInBackground refuse, naming the other.
    Q_INVOKABLE QString correctedElsewhere() const;

    // The reason a value typed into a cell is not physically plausible, "" when it is.
    Q_INVOKABLE QString plausibility(int row, int column, const QString& text) const;
    // A cell as the table showed it when the file was opened.
    Q_INVOKABLE QString valueAsOpened(int row, int column) const;
    // Why the drawing of a row cannot be made, "" when it can.
    Q_INVOKABLE QString schematicError(int row) const;

    // Per lane and day: {days: [{lane, day, vehicles, perHour, unclassified, semis, steering,
    // spacing, *Out}], lanes, dates, steering/spacing/unclassified/perHour: {low, high}}.
    Q_INVOKABLE QVariantMap siteHealth() const;
    // siteHealth read off the GUI thread as a background task (progress in vehicles); once
    // backgroundFinished(true) arrives it is kept, and siteHealth answers without reading the
    // tree until the document or the settings change. A cancel keeps nothing.
    Q_INVOKABLE bool siteHealthInBackground();
    // True when siteHealth answers without reading the tree.
    Q_INVOKABLE bool siteHealthKept() const;
    int checksInBackgroundFrom() const;
    void setChecksInBackgroundFrom(int vehicles);
    // --- long work off the GUI thread, one task at a time ---
    // Each gives true when the task has started; false, with nothing changed and lastError()
    // saying why, when another task runs or the request is refused. backgroundFinished(ok)
    // follows; when ok, the document and the view are as the synchronous call leaves them. A
    // cancelled task leaves everything as it was.
    Q_INVOKABLE bool openInBackground(const QString& path);
    Q_INVOKABLE bool saveInBackground(const QString& path, bool filtered);
    Q_INVOKABLE bool sortInBackground(int column);
    Q_INVOKABLE bool filterInBackground(const QVariantList& filters, bool reverse);
    // filterWithFindings off the GUI thread; a document not yet checked is checked first.
    Q_INVOKABLE bool filterWithFindingsInBackground(const QVariantList& filters, bool reverse, bool onlyFindings);
    Q_INVOKABLE void cancelBackground();
    // Checks the whole document off the GUI thread (progress in vehicles); the findings follow
    // with checks.findingsChanged and the marks' notices. A cancelled check keeps the earlier
    // findings.
    Q_INVOKABLE bool checksInBackground();
    bool checking() const;
    bool busy() const;
    // "Sorting: 312,000 of 1,000,000 vehicles" (the locale's digit grouping); "" when idle.
    QString backgroundText() const;
    // Hands the tree to the operating system at exit instead of freeing it (see leave_at_exit).
    void leaveDocumentAtExit();

    // --- the visible vehicles as CSV, in the background ---
    // Writes the view to a temporary SWD file and has swdtool (beside the program) export it to
    // path, as `swdtool export` does; returns at once. exportFinished tells the outcome.
    Q_INVOKABLE bool exportVisibleCsv(const QString& path);
    Q_INVOKABLE void cancelExport();

signals:
    // Vehicles or bytes; total 0 while unknown.
    void backgroundProgress(qint64 done, qint64 total);
    void backgroundFinished(bool ok);
    void busyChanged();
    void selectedRowChanged();
    void exportFinished(bool ok, const QString& message);
    void checksInBackgroundFromChanged();
    void canUndoChanged();
    void canRedoChanged();
    void undoTextChanged();
    void redoTextChanged();
    void modifiedChanged();
    void historyChanged();
    // Something the operator is told once (the journal cannot be written, a restored vehicle
    // is hidden by the filter, equalised groups at the first save).
    void notice(const QString& message);
    void recentFilesChanged();

private:
    friend class TableModelRows;
    friend class KeptJournals;
    friend class SaveQuestions;
    friend class StateFiles;
    friend class ModelChecks;
    friend class RowMarks;
    KeptJournals* kept_journals = nullptr;
    SaveQuestions* save_questions = nullptr;
    StateFiles* state_files = nullptr;
    ModelChecks* model_checks = nullptr;
    RowMarks* row_marks = nullptr;
    // What those objects ask of the model (TableModel_history.cpp, TableModel_saving.cpp,
    // TableModel_recent.cpp).
    bool deferCorrections();
    bool offerCorrectionsAgain();
    int undecidedJournals() const;
    int offeredJournal() const;
    QStringList journalNotes() const;
    int equalisationOnly() const;
    QVariantMap changedOnDisk() const;
    QStringList settingsNotes() const;
    // Every operation the scene calls runs through here: a failure puts its message on the
    // error output and into lastError(), announces nothing and hands back the default of the
    // result type. Calls that change the document or the view go through changing(), which
    // clears the last failure first; reading calls leave it. `doing` is the invokable that
    // called, named when memory runs out.
    template <typename F>
    auto guarded(F&& operation, const char* doing = __builtin_FUNCTION()) const -> decltype(operation());
    template <typename F>
    auto changing(F&& operation, const char* doing = __builtin_FUNCTION()) -> decltype(operation());
    void report_failure(const char* message, const std::string& detail = {}) const;
    void report_current_failure(const char* doing) const noexcept;  // in a catch handler
    // A failure that the error output does not hear of (the contract keeps it silent there).
    void note_silent_failure(const QString& message) const;

    wimdesk::SWD& document() const;                 // throws when no file is open
    long long selected_vehicle_row() const;         // throws when no row of the view is selected
    const std::string& key_path(int column) const;  // throws for a column outside 0 to 23
    bool in_view(long long row) const;
    template <typename Reorder>
    int change_view(Reorder&& reorder);  // runs a reordering of the view between the layout notices
    void move_persistent_indexes(const std::vector<size_t>& before, const std::vector<size_t>& after);
    void announce_row(long long row);
    bool store_recent(const QStringList& files);
    QPixmap schematic(long long row) const;
    static unsigned column_ops(int column);
    static std::vector<std::string> filter_texts(const QVariantList& filters);  // for wimdesk::filter_limits

    // The corrections of the open document (TableModel_history.cpp).
    void forget_corrections();                    // before the document goes
    void start_corrections(const QString& path);  // after a document was opened
    void saved_corrections(const QString& path, bool whole);
    // `made`: the journal's part of the save, read off the GUI thread by the save's worker
    void saved_corrections(wimdesk::SavedFile made);
    wimdesk::SWD& correctable();   // the document, when this instance may correct it; throws
    wimdesk::History& new_step();  // the history, about to take a new step
    // After a step: the journal, the notices of the rows that stay (`announce`), the selection
    // (`select`), the marks and the properties.
    void after_step(const std::vector<std::uint64_t>& changed, bool announce, bool select, bool journal = true);
    void describe_last_step(const QString& text);
    QString vehicle_words(long long row) const;  // "2023-03-06 00:08:02.995", the vehicle's time
    // A step on the selected vehicle: `step(doc, row, id)` records it, then the row is announced.
    template <typename Step>
    void step_on_selected(Step&& step, const char* doing);
    // An axle edit as such a step; `words` names it, with its last place left for the vehicle.
    template <typename Edit>
    void edit_axles(const QString& words, Edit&& edit, const char* doing);

    struct CheckState;
    void connect_checks();
    std::unique_ptr<wimdesk::DocumentChecks> drop_checks();  // hands back the findings, to be freed
    void checks_saved();
    // Computed on first use for the open document. Unless `settled`, a large document, or any
    // document while a task runs, gets no findings until checksInBackground (started once no
    // task runs) is done: a read never checks a whole document on the GUI thread then.
    wimdesk::DocumentChecks& checks(bool settled = false) const;
    // The check settings of the open document: read without checking anything.
    const wimdesk::CheckSettings& check_settings() const;
    std::unique_ptr<wimdesk::DocumentChecks> unchecked_checks(QString& error) const;
    void install_checks(std::unique_ptr<wimdesk::DocumentChecks> checked, const QString& error);
    const wimdesk::DocumentChecks* known_checks() const;  // none before the first check ends
    std::set<std::string> excluded_checks() const;        // the unticked ones
    void recheck_rows(int first, int last);
    bool has_included_finding(wimdesk::VehicleId id) const;
    QStringList finding_texts(wimdesk::VehicleId id) const;
    void announce_marks(const std::vector<wimdesk::VehicleId>& ids);
    void marks_changed(int first, int last);  // the marks of these rows may differ now
    void findings_changed();                  // findings, counts or ticks changed
    void start_wanted_check();                // the check a read asked for, once no task runs
    std::shared_ptr<CheckState> check_state;

    std::unique_ptr<wimdesk::SWD> datatable;
    QString opened_swd_xml;
    QStringList columns_data;
    std::vector<std::string> key_names;
    int selected_row = -1;
    QObject* export_task = nullptr;  // the running export, a child of the model
    mutable QString last_error;
    mutable QString last_error_detail;
    std::unique_ptr<CorrectionState> safety;  // after datatable: goes before it

    // Long work (TableModel_background.cpp).
    struct OpenRequest {
        QString path;
        std::string file, catalogue;
        std::optional<wimdesk::FileStamp> stamp;  // taken before the file is read
    };
    std::optional<OpenRequest> open_request(const QString& swd_xml) const;  // none: lastError says why
    void install_document(std::unique_ptr<wimdesk::SWD> opened, const QString& path,
                          const std::optional<wimdesk::FileStamp>& stamp);
    void after_save_as(const QString& filename, bool filtered, const std::shared_ptr<wimdesk::SavedFile>& made = {});
    int apply_plan(wimdesk::ViewPlan plan);
    static wimdesk::ChartRequest chart_request(const QString& keyX, const QString& keyY, const QString& lane,
                                               double xMin, double xMax, double yMin, double yMax, int columns,
                                               int rows);
    static QVariantMap grid_map(const wimdesk::ChartGrid& grid);
    void refuse_while_reading() const;  // throws while a task reads the tree
    void refuse_while_busy() const;     // throws while any task runs
    struct Background;
    template <typename Work, typename Finish>
    bool start_background(const QString& verb, bool reads_tree, Work&& work, Finish&& finish);
    void finish_background();
    struct BackgroundEnd {
        void operator()(Background* task) const;  // waits for its worker
    };
    // The file that save writes as this window last read or wrote it, and whether that was the
    // opening (TableModel_saving.cpp).
    std::optional<wimdesk::FileStamp> disk_stamp;
    bool disk_as_opened = false;
    void written_to_disk(const QString& path);  // after a save, before its corrections' notices
    void refuse_view_only_write() const;        // throws in a window that views the file only
    // What a new document or a new check replaced, freed off the GUI thread.
    std::unique_ptr<wimdesk::FreeLater> freeing;
    std::vector<long long> found;  // the matches of the last background find
    void connect_find();
    struct ChartPictures;
    static std::shared_ptr<ChartPictures> new_chart_pictures();
    std::shared_ptr<ChartPictures> pictures = new_chart_pictures();  // read by the image provider's thread
    // While a task's result is put in place, before its backgroundFinished: a task started from
    // a notice then would be taken for the one ending.
    QString finishing;
    std::unique_ptr<Background, BackgroundEnd> background;  // last: its worker ends before what it reads
};

template <typename F>
auto TableModel::guarded(F&& operation, const char* doing) const -> decltype(operation())
{
    using Result = decltype(operation());
    try {
        return operation();
    } catch (...) {
        report_current_failure(doing);
    }
    if constexpr (!std::is_void_v<Result>) return Result{};
}

template <typename F>
auto TableModel::changing(F&& operation, const char* doing) -> decltype(operation())
{
    last_error.clear();
    last_error_detail.clear();
    return guarded(
        [&] {
            refuse_while_reading();
            return operation();
        },
        doing);
}
