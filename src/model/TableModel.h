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
#include "ModelBatchReview.h"
#include "ModelColumns.h"
#include "ModelDesk.h"
#include "ModelHistory.h"
#include "SaveQuestions.h"
#include "StateFiles.h"
#include "axis_domains.h"
#include "chart_cache.h"
#include "error.h"
#include "file_stamp.h"
#include "recording_days.h"
#include "site_health.h"
#include "sort_key_cache.h"

namespace wimdesk {
class SWD;
struct ViewPlan;
class History;
class DocumentChecks;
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
    // Grows whenever findings, their counts or the ticked checks change.
    Q_PROPERTY(int findingsRevision READ findingsRevision NOTIFY findingsChanged)
    // A background task runs: corrections are refused and the tools wait (TableModel_background.cpp).
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString backgroundText READ backgroundText NOTIFY backgroundProgress)
    // The task that runs is a check of the whole document.
    Q_PROPERTY(bool checking READ checking NOTIFY busyChanged)
    // From this many vehicles on, the first check of a document runs in the background.
    Q_PROPERTY(
        int checksInBackgroundFrom READ checksInBackgroundFrom WRITE setChecksInBackgroundFrom NOTIFY findingsChanged)
    // The window's abilities beside the contract, one object each.
    Q_PROPERTY(KeptJournals* keptJournals READ keptJournals CONSTANT)
    Q_PROPERTY(SaveQuestions* saveQuestions READ saveQuestions CONSTANT)
    Q_PROPERTY(StateFiles* stateFiles READ stateFiles CONSTANT)
    Q_PROPERTY(ModelColumns* columns READ columns CONSTANT)
    Q_PROPERTY(ModelHistory* history READ history CONSTANT)
    Q_PROPERTY(ModelDesk* desk READ desk CONSTANT)
    Q_PROPERTY(ModelBatchReview* batch READ batch CONSTANT)

public:
    KeptJournals* keptJournals() const { return kept_journals; }
    SaveQuestions* saveQuestions() const { return save_questions; }
    StateFiles* stateFiles() const { return state_files; }
    ModelColumns* columns() const { return model_columns; }
    ModelHistory* history() const { return model_history; }
    ModelDesk* desk() const { return desk_part; }
    ModelBatchReview* batch() const { return batch_review; }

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

    // desk.findRows off the GUI thread, on the pattern of the long work below; the matches are
    // kept for desk.foundCount and the others until the view or a vehicle changes.
    Q_INVOKABLE bool findInBackground(const QString& text);

    // Before anything reads the preferences: when their file is no file of wimdesk's own (a
    // link in its place), they go to a folder of this run's own; gives the sentence that says so.
    static QString keepPreferencesOwn();

    // The marks of a row: corrected (bool), cells (columns whose value differs from the file as
    // opened), divided, axles (the axles were changed), equalised (at opening), findings (the
    // ticked findings of the checks, "Name: reason" each).
    Q_INVOKABLE QVariantMap rowMarks(int row) const;
    // Why the drawing of a row cannot be made, "" when it can.
    Q_INVOKABLE QString schematicError(int row) const;

    // --- checks (TableModel_checks.cpp) ---
    // Each check: {id, name, count (vehicles), included (ticked)}; checks switched off in the
    // settings file are left out.
    Q_INVOKABLE QVariantList checkList() const;
    Q_INVOKABLE void setCheckIncluded(const QString& id, bool included);
    // The findings of a row: {check, name, reason, suggestion ("" for none), included}.
    Q_INVOKABLE QVariantList findings(int row) const;
    // The check id of the row's first ticked finding with a suggested correction, "" for none.
    Q_INVOKABLE QString suggestionOf(int row) const;
    Q_INVOKABLE bool applySuggestion(int row, const QString& checkId);
    // The next (previous) row in view order with a ticked finding, round the view; -1 for none.
    Q_INVOKABLE int nextFinding(int row, bool backwards) const;
    // The filter's limits as filter() takes them and, with onlyFindings, only the vehicles with a
    // ticked finding; returns the selected vehicle's new row (0 when it left the view).
    Q_INVOKABLE int filterWithFindings(const QVariantList& filters, bool reverse, bool onlyFindings);
    // Why the settings file could not be read, "" when it could.
    Q_INVOKABLE QString checksError() const;
    // Per lane and day: {days: [{lane, day, vehicles, perHour, unclassified, semis, steering,
    // spacing, *Out}], lanes, dates, steering/spacing/unclassified/perHour: {low, high}}.
    Q_INVOKABLE QVariantMap siteHealth() const;
    // siteHealth read off the GUI thread as a background task (progress in vehicles); once
    // backgroundFinished(true) arrives it is kept, and siteHealth answers without reading the
    // tree until the document or the settings change. A cancel keeps nothing.
    Q_INVOKABLE bool siteHealthInBackground();
    // True when siteHealth answers without reading the tree.
    Q_INVOKABLE bool siteHealthKept() const;
    int findingsRevision() const;
    // The findings cover the whole document; false while its first check has not run to the end
    // (it runs, was cancelled, or could not start beside another task): checksInBackground()
    // completes them.
    Q_INVOKABLE bool findingsComplete() const;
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
    // with findingsChanged and rowMarksChanged. A cancelled check keeps the earlier findings.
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
    void findingsChanged();
    void rowMarksChanged(int first, int last);

private:
    friend class TableModelRows;
    friend class KeptJournals;
    friend class SaveQuestions;
    friend class StateFiles;
    friend class ModelColumns;
    KeptJournals* kept_journals = nullptr;
    SaveQuestions* save_questions = nullptr;
    StateFiles* state_files = nullptr;
    ModelColumns* model_columns = nullptr;
    friend class ModelHistory;
    friend class ModelDesk;
    ModelHistory* model_history = nullptr;
    ModelDesk* desk_part = nullptr;
    friend class ModelBatchReview;
    ModelBatchReview* batch_review = nullptr;
    // What those objects ask of the model (TableModel_history.cpp, TableModel_saving.cpp,
    // TableModel_preferences.cpp).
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
    // Computed on first use for the open document; for a large one, unless `settled`, the
    // first use starts checksInBackground and gets no findings until it is done.
    wimdesk::DocumentChecks& checks(bool settled = false) const;
    std::unique_ptr<wimdesk::DocumentChecks> unchecked_checks(QString& error) const;
    void install_checks(std::unique_ptr<wimdesk::DocumentChecks> checked, const QString& error);
    const wimdesk::DocumentChecks* known_checks() const;  // none before the first check ends
    std::set<std::string> excluded_checks() const;        // the unticked ones
    void recheck_rows(int first, int last);
    bool has_included_finding(wimdesk::VehicleId id) const;
    QStringList finding_texts(wimdesk::VehicleId id) const;
    void announce_marks(const std::vector<wimdesk::VehicleId>& ids);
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
    std::vector<long long> found;  // the matches of the last background find (ModelDesk reads them)
    struct ChartPictures;
    static std::shared_ptr<ChartPictures> new_chart_pictures();
    std::shared_ptr<ChartPictures> pictures = new_chart_pictures();  // read by the image provider's thread
    // While a task's result is put in place, before its backgroundFinished: a task started from
    // a notice then would be taken for the one ending.
    QString finishing;
    // What the model keeps of the document, for the revision it read it at; a task's workers read
    // them too, so they go after the task (declared before it).
    mutable wimdesk::SortKeyCache sort_key_cache;
    mutable wimdesk::ChartCache chart_cache;
    mutable wimdesk::AxisDomainCache axis_domain_cache;
    mutable wimdesk::RecordingDayCache recording_day_cache;
    mutable wimdesk::SiteHealthCache site_health_cache;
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
