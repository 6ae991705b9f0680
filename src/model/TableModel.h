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
#include "ModelChart.h"
#include "ModelChecks.h"
#include "ModelColumns.h"
#include "ModelDesk.h"
#include "ModelHealth.h"
#include "ModelHistory.h"
#include "ModelTasks.h"
#include "RowMarks.h"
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
struct CheckSettings;
struct ChartRequest;
struct ChartGrid;
class FreeLater;
struct SavedFile;
using VehicleId = std::uint64_t;
}  // namespace wimdesk
struct CorrectionState;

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
    // The window's abilities beside the contract, one object each.
    Q_PROPERTY(KeptJournals* keptJournals READ keptJournals CONSTANT)
    Q_PROPERTY(SaveQuestions* saveQuestions READ saveQuestions CONSTANT)
    Q_PROPERTY(StateFiles* stateFiles READ stateFiles CONSTANT)
    Q_PROPERTY(ModelColumns* columns READ columns CONSTANT)
    Q_PROPERTY(ModelHistory* history READ history CONSTANT)
    Q_PROPERTY(ModelDesk* desk READ desk CONSTANT)
    Q_PROPERTY(ModelChart* chart READ chart CONSTANT)
    Q_PROPERTY(ModelHealth* health READ health CONSTANT)
    Q_PROPERTY(ModelTasks* tasks READ tasks CONSTANT)
    Q_PROPERTY(ModelChecks* checks READ modelChecks CONSTANT)
    Q_PROPERTY(RowMarks* marks READ marks CONSTANT)
    Q_PROPERTY(ModelBatchReview* batch READ batch CONSTANT)

public:
    KeptJournals* keptJournals() const { return kept_journals; }
    SaveQuestions* saveQuestions() const { return save_questions; }
    StateFiles* stateFiles() const { return state_files; }
    ModelColumns* columns() const { return model_columns; }
    ModelHistory* history() const { return model_history; }
    ModelDesk* desk() const { return desk_part; }
    ModelChart* chart() const { return chart_part; }
    ModelHealth* health() const { return health_part; }
    ModelTasks* tasks() const { return model_tasks; }
    ModelChecks* modelChecks() const { return model_checks; }
    RowMarks* marks() const { return row_marks; }
    ModelBatchReview* batch() const { return batch_review; }

    static constexpr int SchemaRole = Qt::UserRole + 1;
    // The row's schematic as the scene shows it, zoom times its size (null when it cannot be drawn).
    QImage shown_schematic(int row, int zoom) const;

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

    // Before anything reads the preferences: when their file is no file of wimdesk's own (a
    // link in its place), they go to a folder of this run's own; gives the sentence that says so.
    static QString keepPreferencesOwn();

    // Why the drawing of a row cannot be made, "" when it can.
    Q_INVOKABLE QString schematicError(int row) const;
    // Hands the tree to the operating system at exit instead of freeing it (see leave_at_exit).
    void leaveDocumentAtExit();

signals:
    void selectedRowChanged();

private:
    friend class TableModelRows;
    friend class KeptJournals;
    friend class SaveQuestions;
    friend class StateFiles;
    friend class ModelColumns;
    friend class ModelHistory;
    friend class ModelDesk;
    friend class ModelChart;
    friend class ModelHealth;
    friend class ModelTasks;
    friend class ModelChecks;
    friend class RowMarks;
    KeptJournals* kept_journals = nullptr;
    SaveQuestions* save_questions = nullptr;
    StateFiles* state_files = nullptr;
    ModelColumns* model_columns = nullptr;
    ModelHistory* model_history = nullptr;
    ModelDesk* desk_part = nullptr;
    ModelChart* chart_part = nullptr;
    ModelHealth* health_part = nullptr;
    ModelTasks* model_tasks = nullptr;
    ModelChecks* model_checks = nullptr;
    RowMarks* row_marks = nullptr;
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
    // Computed on first use for the open document. Unless `settled`, a large document, or any
    // document while a task runs, gets no findings until tasks.check() (started once no task
    // runs) is done: a read never checks a whole document on the GUI thread then.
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
    mutable QString last_error;
    mutable QString last_error_detail;
    std::unique_ptr<CorrectionState> safety;  // after datatable: goes before it

    // What the long work puts in place (ModelTasks_requests.cpp).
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
    void refuse_while_reading() const;  // throws while a task reads the tree
    void refuse_while_busy() const;     // throws while any task runs
    // The file that save writes as this window last read or wrote it, and whether that was the
    // opening (TableModel_saving.cpp).
    std::optional<wimdesk::FileStamp> disk_stamp;
    bool disk_as_opened = false;
    void written_to_disk(const QString& path);  // after a save, before its corrections' notices
    void refuse_view_only_write() const;        // throws in a window that views the file only
    // What a new document or a new check replaced, freed off the GUI thread.
    std::unique_ptr<wimdesk::FreeLater> freeing;
    std::vector<long long> found;  // the matches of the last find task (ModelDesk reads them)
    // What the model keeps of the document, for the revision it read it at; the tasks' workers
    // read them too, and the destructor ends the tasks first.
    mutable wimdesk::SortKeyCache sort_key_cache;
    mutable wimdesk::ChartCache chart_cache;
    mutable wimdesk::AxisDomainCache axis_domain_cache;
    mutable wimdesk::RecordingDayCache recording_day_cache;
    mutable wimdesk::SiteHealthCache site_health_cache;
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
