#include "TableModel.h"

#include <QQmlEngine>

#include <QFile>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "TableModel_corrections.h"
#include "checks.h"
#include "error.h"
#include "field_value.h"
#include "free_later.h"
#include "leave_at_exit.h"
#include "replacing_file.h"
#include "table_columns.h"
#include "utilities.h"

namespace {

using wimdesk::CONVERTED;
using wimdesk::FORMATTED;

const int COLUMN_COUNT = static_cast<int>(wimdesk::table_column_count());

const char CATALOGUE_NAME[] = "vehicle_classes.conf";

std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent), freeing(std::make_unique<wimdesk::FreeLater>())
{
    // Derived once from the column table, for the many reads of a cell's path and a header.
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        const wimdesk::TableColumn& column = wimdesk::table_column(c);
        columns_data << QString::fromUtf8(column.header);
        key_names.emplace_back(column.tag_path);
    }
    // The tasks before the checks, which start the first check as a task; the marks before the
    // checks too: they follow the rows before the checks announce what changed in them.
    model_tasks = new ModelTasks(*this);
    row_marks = new RowMarks(*this);
    model_checks = new ModelChecks(*this);
    connect_checks();
    // The scene reaches these through the model's properties and never makes one itself.
    static const bool registered = [] {
        qmlRegisterUncreatableType<KeptJournals>("wimdesk", 1, 0, "KeptJournals", "reached as TableModel.keptJournals");
        qmlRegisterUncreatableType<SaveQuestions>("wimdesk", 1, 0, "SaveQuestions",
                                                  "reached as TableModel.saveQuestions");
        qmlRegisterUncreatableType<StateFiles>("wimdesk", 1, 0, "StateFiles", "reached as TableModel.stateFiles");
        qmlRegisterUncreatableType<ModelColumns>("wimdesk", 1, 0, "ModelColumns", "reached as TableModel.columns");
        qmlRegisterUncreatableType<ModelHistory>("wimdesk", 1, 0, "ModelHistory", "reached as TableModel.history");
        qmlRegisterUncreatableType<ModelDesk>("wimdesk", 1, 0, "ModelDesk", "reached as TableModel.desk");
        qmlRegisterUncreatableType<ModelChart>("wimdesk", 1, 0, "ModelChart", "reached as TableModel.chart");
        qmlRegisterUncreatableType<ModelHealth>("wimdesk", 1, 0, "ModelHealth", "reached as TableModel.health");
        qmlRegisterUncreatableType<ModelTasks>("wimdesk", 1, 0, "ModelTasks", "reached as TableModel.tasks");
        qmlRegisterUncreatableType<Task>("wimdesk", 1, 0, "Task", "given by TableModel.tasks");
        qmlRegisterUncreatableType<ModelChecks>("wimdesk", 1, 0, "ModelChecks", "reached as TableModel.checks");
        qmlRegisterUncreatableType<RowMarks>("wimdesk", 1, 0, "RowMarks", "reached as TableModel.marks");
        qmlRegisterUncreatableType<ModelBatchReview>("wimdesk", 1, 0, "ModelBatchReview",
                                                     "reached as TableModel.batch");
        return true;
    }();
    (void)registered;
    kept_journals = new KeptJournals(*this);
    save_questions = new SaveQuestions(*this);
    state_files = new StateFiles(*this);
    model_columns = new ModelColumns(*this);
    model_history = new ModelHistory(*this);
    desk_part = new ModelDesk(*this);
    chart_part = new ModelChart(*this);
    health_part = new ModelHealth(*this);
    batch_review = new ModelBatchReview(*this);
}

// The worker of a task ends before what it reads goes.
TableModel::~TableModel() { model_tasks->stop(); }

unsigned TableModel::column_ops(int column) { return wimdesk::table_column(column).ops; }

void TableModel::report_failure(const char* message, const std::string& detail) const
{
    std::cerr << message << std::endl;
    last_error = QString::fromUtf8(message);
    last_error_detail = QString::fromStdString(detail);
}

void TableModel::report_current_failure(const char* doing) const noexcept
{
    try {
        try {
            throw;
        } catch (const wimdesk::Error& e) {
            report_failure(e.what(), e.detail());
        } catch (const std::bad_alloc&) {
            // Called from a lambda, the compiler names no invokable.
            const std::string name = doing ? doing : "";
            const std::string what =
                "the system refused the memory this needs (is the file or the drawing very large?)";
            const bool named = !name.empty() && name.find("operator") == std::string::npos;
            report_failure(((named ? "Out of memory while running " + name + ": " : "Out of memory: ") + what).c_str());
        } catch (const std::exception& e) {
            report_failure(e.what());
        } catch (...) {
            report_failure("Unexpected failure");
        }
    } catch (...) {
        // Too little memory even for the sentence: the plain words, which need none.
        std::fputs("Out of memory\n", stderr);
        last_error = QStringLiteral("Out of memory");
        last_error_detail = QString();
    }
}

void TableModel::note_silent_failure(const QString& message) const
{
    last_error = message;
    last_error_detail.clear();
}

QString TableModel::lastError() const { return last_error; }

QString TableModel::lastErrorDetail() const { return last_error_detail; }

int TableModel::positionInFile(int row) const
{
    return guarded([&] {
        const auto position = document().position_in_file(document().vehicle_id(row));
        return position ? static_cast<int>(*position) : 0;
    });
}

wimdesk::SWD& TableModel::document() const
{
    if (!datatable) throw wimdesk::Error("No file is open");
    return *datatable;
}

bool TableModel::in_view(long long row) const
{
    return datatable && row >= 0 && static_cast<unsigned long long>(row) < datatable->length();
}

long long TableModel::selected_vehicle_row() const
{
    document();
    if (!in_view(selected_row)) throw wimdesk::Error("No vehicle is selected");
    return selected_row;
}

const std::string& TableModel::key_path(int column) const
{
    wimdesk::table_column(column);  // throws for a column outside the table
    return key_names[static_cast<size_t>(column)];
}

void TableModel::announce_row(long long row)
{
    const int r = static_cast<int>(row);
    emit dataChanged(index(r, 0), index(r, COLUMN_COUNT - 1), {});
}

// --- item model ---

// Cells have no children: a table model that answered rows under a cell would look like a tree.
int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCount(); }

int TableModel::rowCount() const { return datatable ? static_cast<int>(datatable->length()) : 0; }

int TableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

int TableModel::columnTotal() { return COLUMN_COUNT; }

int TableModel::axleWeightColumns() { return wimdesk::columns_under("wim/acws/w["); }

int TableModel::axleDistanceColumns() { return wimdesk::columns_under("wim/ads/d["); }

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!datatable || !index.isValid() || !in_view(index.row()) || index.column() < 0 || index.column() >= COLUMN_COUNT)
        return {};
    const wimdesk::TableColumn& column = wimdesk::table_column(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return guarded([&] {
            const auto value = datatable->get_text(index.row(), {key_names[index.column()], column.ops});
            return QVariant(QString::fromStdString(wimdesk::to_text(value)));
        });
    case Qt::TextAlignmentRole:
        // free text reads from its start; numbers, times and codes stand in the middle
        return static_cast<int>(column.reader == wimdesk::CellReader::text ? Qt::AlignLeft : Qt::AlignHCenter);
    case SchemaRole:
        return guarded([&] {
            const QPixmap pixmap = schematic(index.row());
            return QVariant::fromValue(pixmap);
        });
    default: return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section;
    if (section < 0 || section >= COLUMN_COUNT) return {};
    return columns_data[section];
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() < 0 || index.column() >= COLUMN_COUNT) return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return wimdesk::table_column(index.column()).editable ? shown | Qt::ItemIsEditable : shown;
}

QHash<int, QByteArray> TableModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"},
            {Qt::TextAlignmentRole, "textalignment"},
            {Qt::EditRole, "edit"},
            {SchemaRole, "schema"}};
}

// --- selection, opening, saving, single values ---

int TableModel::getSelectedRow() const { return selected_row; }

void TableModel::setSelectedRow(int newSelectedRow)
{
    selected_row = newSelectedRow;
    emit selectedRowChanged();
}

bool TableModel::dataLoaded() const { return datatable != nullptr; }

int TableModel::columnWidthProvider(int column) const
{
    return guarded([&] { return wimdesk::table_column(column).width; });
}

std::optional<TableModel::OpenRequest> TableModel::open_request(const QString& swd_xml) const
{
    QString path = swd_xml;
    if (path.startsWith(QLatin1String("file:"), Qt::CaseSensitive)) path.remove(0, 5);
    const std::filesystem::path file(local_path(path));
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    const std::string catalogue = folder + "/" + CATALOGUE_NAME;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(catalogue, ec)) {
        note_silent_failure(QStringLiteral("No %1 beside %2").arg(QLatin1String(CATALOGUE_NAME), path));
        return std::nullopt;
    }
    return OpenRequest{path, file.string(), catalogue, wimdesk::file_stamp(file.string())};
}

void TableModel::install_document(std::unique_ptr<wimdesk::SWD> opened, const QString& path,
                                  const std::optional<wimdesk::FileStamp>& stamp)
{
    // Built completely before anything is announced; views see the new rows only inside the
    // pair of layout notices, as Qt expects.
    emit layoutAboutToBeChanged();
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList gone;  // rows of another file: no index survives
    for (int i = 0; i < persistent.size(); ++i) gone << QModelIndex();
    changePersistentIndexList(persistent, gone);
    forget_corrections();
    std::unique_ptr<wimdesk::SWD> previous = std::move(datatable);
    datatable = std::move(opened);
    // What was kept of the previous document would never be asked for again.
    sort_key_cache.clear();
    chart_cache.clear();
    axis_domain_cache.clear();
    recording_day_cache.clear();
    site_health_cache.clear();
    opened_swd_xml = path;
    disk_stamp = stamp;
    disk_as_opened = true;
    std::unique_ptr<wimdesk::DocumentChecks> findings = drop_checks();
    emit layoutChanged();
    // Seconds for a large tree. After the notices: no failure to free comes between them.
    freeing->free(std::move(findings));
    freeing->free(std::move(previous));
    try {
        start_corrections(path);
    } catch (...) {
        // A document without its corrections' state cannot be corrected (memory ran out): it
        // goes, rather than stay open half set up.
        emit layoutAboutToBeChanged();
        forget_corrections();
        datatable.reset();
        opened_swd_xml.clear();
        emit layoutChanged();
        throw;
    }
}

bool TableModel::update(const QString& swd_xml)
{
    return changing([&] {
        refuse_while_busy();
        const auto request = open_request(swd_xml);
        if (!request) return false;
        wimdesk::LoadOptions options;
        options.cut_off_in_words = true;
        install_document(std::make_unique<wimdesk::SWD>(request->file, request->catalogue, options), request->path,
                         request->stamp);
        return true;
    });
}

bool TableModel::save()
{
    return changing([&] {
        const wimdesk::SWD& doc = document();
        refuse_view_only_write();
        wimdesk::write_file_replacing(local_path(opened_swd_xml),
                                      [&](const wimdesk::ChunkSink& sink) { doc.get_swd_generator(sink, false); });
        written_to_disk(opened_swd_xml);
        saved_corrections(opened_swd_xml, true);
        checks_saved();
        return true;
    });
}

void TableModel::after_save_as(const QString& filename, bool filtered, const std::shared_ptr<wimdesk::SavedFile>& made)
{
    opened_swd_xml = filename;
    written_to_disk(filename);
    if (!filtered) checks_saved();
    emit layoutAboutToBeChanged();
    emit layoutChanged();
    if (made)
        saved_corrections(std::move(*made));
    else
        saved_corrections(filename, !filtered);
}

bool TableModel::save_as(const QString& filename, bool filtered)
{
    return changing([&] {
        const wimdesk::SWD& doc = document();
        refuse_view_only_write();
        wimdesk::write_file_replacing(local_path(filename),
                                      [&](const wimdesk::ChunkSink& sink) { doc.get_swd_generator(sink, filtered); });
        after_save_as(filename, filtered);
        return true;
    });
}

QString TableModel::getOpenedXmlName() const { return opened_swd_xml; }

QString TableModel::getDataBykey(const QString& key_path) const
{
    return guarded([&] {
        const auto value = document().get_text(selected_row, {key_path.toStdString(), CONVERTED | FORMATTED});
        return QString::fromStdString(wimdesk::to_text(value));
    });
}

void TableModel::refuse_while_reading() const { model_tasks->refuse_while_reading(); }

void TableModel::refuse_while_busy() const { model_tasks->refuse_while_busy(); }

void TableModel::leaveDocumentAtExit()
{
    model_tasks->stop();
    safety.reset();
#ifdef WIMDESK_FREE_AT_EXIT
    freeing->wait();
#else
    freeing->abandon();  // a document still being freed goes with the process
#endif
    wimdesk::leave_at_exit(datatable);
}
