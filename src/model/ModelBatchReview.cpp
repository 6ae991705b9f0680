// The log of a batch correction as the scene reviews it: read, matched to the open document,
// and each correction undone as one step.
#include "ModelBatchReview.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

#include "ModelHistory.h"
#include "TableModel.h"
#include "TableModel_corrections.h"
#include "error.h"
#include "history.h"

namespace {

// More than any log of a file the desk can open; a file this large is no log of one.
constexpr qint64 LARGEST_LOG = qint64{1} << 30;

const char CANNOT_READ[] = "The log cannot be read";

std::optional<std::string> text_or_none(const QJsonValue& v)
{
    if (v.isString()) return v.toString().toStdString();
    return std::nullopt;
}

QString shown(const QJsonValue& v) { return v.isString() ? v.toString() : ModelBatchReview::tr("none"); }

[[noreturn]] void refuse_line(int line, const std::string& why)
{
    throw wimdesk::Error(CANNOT_READ, "line " + std::to_string(line) + " " + why);
}

}  // namespace

ModelBatchReview::ModelBatchReview(TableModel& model) : QAbstractListModel(&model), model(model)
{
    // A document opened in place of the one the log was read for (opening announces a new layout).
    const auto follow = [this] {
        if (loaded() && this->model.datatable.get() != document) clear();
    };
    connect(&model, &QAbstractItemModel::layoutChanged, this, follow);
    connect(&model, &QAbstractItemModel::modelReset, this, follow);
    connect(model.history(), &ModelHistory::historyChanged, this, [this] {
        if (!entries.empty()) emit dataChanged(index(0), index(count() - 1), {CanUndoRole, UndoneRole});
    });
}

int ModelBatchReview::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QHash<int, QByteArray> ModelBatchReview::roleNames() const
{
    return {{ResultRole, "result"},
            {CheckRole, "check"},
            {CorrectionRole, "correction"},
            {TimeRole, "time"},
            {LaneRole, "lane"},
            {PositionRole, "position"},
            {OutputPositionsRole, "outputPositions"},
            {ChangesRole, "changes"},
            {ChangesTextRole, "changesText"},
            {FindingsRole, "findings"},
            {VehicleRole, "vehicle"},
            {CanUndoRole, "canUndo"},
            {UndoneRole, "undone"}};
}

bool ModelBatchReview::put_back(const Entry& e) const
{
    return model.datatable && model.datatable.get() == document &&
           model.guarded([&] { return wimdesk::logged_vehicle_put_back(*model.datatable, e.logged); });
}

QVariant ModelBatchReview::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const Entry& e = entries[size_t(index.row())];
    const auto text = [](const std::optional<std::string>& t) { return t ? QString::fromStdString(*t) : QString(); };
    switch (role) {
    case ResultRole: return e.result;
    case CheckRole: return e.check;
    case CorrectionRole: return e.correction;
    case TimeRole: return text(e.logged.time);
    case LaneRole: return text(e.logged.lane);
    case PositionRole: return static_cast<qulonglong>(e.logged.position);
    case OutputPositionsRole: {
        QVariantList positions;
        for (size_t p : e.logged.output_positions) positions << static_cast<qulonglong>(p);
        return positions;
    }
    case ChangesRole: return e.changes;
    case ChangesTextRole: return e.changes_text;
    case FindingsRole: return e.findings;
    case VehicleRole: return static_cast<double>(e.logged.output_positions.front());
    case CanUndoRole: return e.result == QLatin1String("corrected") && model.datatable && !put_back(e);
    case UndoneRole: return put_back(e);
    default: return {};
    }
}

QUrl ModelBatchReview::folder() const
{
    const QString file = model.getOpenedXmlName();
    return file.isEmpty() ? QUrl() : QUrl::fromLocalFile(QFileInfo(file).absolutePath());
}

namespace {

struct LogLine {
    QString source;
    wimdesk::LoggedVehicle logged;
    QString result, check, correction, changes_text;
    QVariantList changes;
    QStringList findings;
};

LogLine read_line(const QByteArray& bytes, int number)
{
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (!json.isObject())
        refuse_line(number, "is no JSON object" + (error.error != QJsonParseError::NoError
                                                       ? " (" + error.errorString().toStdString() + " at byte " +
                                                             std::to_string(error.offset) + ")"
                                                       : std::string()));
    const QJsonObject o = json.object();
    for (const char* key : {"source_file", "result", "original"})
        if (!o.value(key).isString()) refuse_line(number, std::string("has no text \"") + key + "\"");
    if (!o.value("position").isDouble()) refuse_line(number, "has no number \"position\"");
    if (!o.value("output_positions").isArray()) refuse_line(number, "has no list \"output_positions\"");
    LogLine line;
    line.source = o.value("source_file").toString();
    line.result = o.value("result").toString();
    line.check = o.value("check").toString();
    line.correction = o.value("correction").toString();
    line.logged.position = static_cast<size_t>(std::max(0.0, o.value("position").toDouble()));
    line.logged.time = text_or_none(o.value("time"));
    line.logged.lane = text_or_none(o.value("lane"));
    line.logged.original = o.value("original").toString().toStdString();
    for (const QJsonValue p : o.value("output_positions").toArray()) {
        if (!p.isDouble() || p.toDouble() < 1)
            refuse_line(number, "has a position in \"output_positions\" that is none");
        line.logged.output_positions.push_back(static_cast<size_t>(p.toDouble()));
    }
    QStringList texts;
    for (const QJsonValue c : o.value("changed").toArray()) {
        const QJsonObject change = c.toObject();
        const int part = change.value("part").toInt(1);
        line.logged.changed.push_back(
            {change.value("field").toString().toStdString(), text_or_none(change.value("after")), size_t(part)});
        line.changes << QVariantMap{{"field", change.value("field").toString()},
                                    {"before", change.value("before").toString()},
                                    {"after", change.value("after").toString()},
                                    {"part", change.contains("part") ? part : 0}};
        const QString field = change.contains("part")
                                  ? ModelBatchReview::tr("part %1: %2").arg(part).arg(change.value("field").toString())
                                  : change.value("field").toString();
        texts << QStringLiteral("%1: %2 → %3").arg(field, shown(change.value("before")), shown(change.value("after")));
    }
    line.changes_text = texts.join(QLatin1Char('\n'));
    for (const QJsonValue f : o.value("findings").toArray())
        line.findings << QStringLiteral("%1: %2").arg(f.toObject().value("check").toString(),
                                                      f.toObject().value("reason").toString());
    return line;
}

std::vector<LogLine> read_log(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw wimdesk::Error(CANNOT_READ,
                             QFile::encodeName(file).toStdString() + ": " + in.errorString().toStdString());
    if (in.size() > LARGEST_LOG)
        throw wimdesk::Error(CANNOT_READ, "it is larger than any log of a file the desk opens (" +
                                              std::to_string(in.size()) + " bytes)");
    std::vector<LogLine> lines;
    int number = 0;
    for (const QByteArray& bytes : in.readAll().split('\n')) {
        ++number;
        if (!bytes.trimmed().isEmpty()) lines.push_back(read_line(bytes, number));
    }
    if (lines.empty()) throw wimdesk::Error(CANNOT_READ, "it holds no line of a vehicle");
    return lines;
}

// The file whose lines are read: the log's only one, or of several the one of the open file's
// name (fix writes each under its own name, or over itself).
QString source_of(const std::vector<LogLine>& lines, const QString& opened)
{
    std::map<QString, int> sources;
    for (const LogLine& l : lines) ++sources[l.source];
    if (sources.size() == 1) return lines.front().source;
    const QString name = QFileInfo(opened).fileName();
    QString source;
    int named = 0;
    for (const auto& [s, n] : sources)
        if (QFileInfo(s).fileName() == name) {
            source = s;
            ++named;
        }
    if (named != 1)
        throw wimdesk::Error("The log does not fit this file",
                             "it logs " + std::to_string(sources.size()) + " files, and " +
                                 (named == 0 ? std::string("none") : std::to_string(named)) + " of them named " +
                                 name.toStdString());
    return source;
}

}  // namespace

bool ModelBatchReview::open(const QString& path)
{
    return model.changing([&] {
        const wimdesk::SWD& doc = model.document();
        const QUrl url(path);
        const QString file = url.isLocalFile() ? url.toLocalFile() : path;
        std::vector<LogLine> lines = read_log(file);
        const QString source = source_of(lines, model.getOpenedXmlName());
        std::vector<Entry> read;
        size_t corrected = 0, standing = 0;
        for (LogLine& l : lines) {
            if (l.source != source) continue;
            // A vehicle put back already fits by being the original; the others by their places.
            const bool back = wimdesk::logged_vehicle_put_back(doc, l.logged);
            if (!back) wimdesk::check_logged_vehicle(doc, l.logged);
            if (l.result == QLatin1String("corrected") && !back) {
                ++corrected;
                standing += wimdesk::logged_correction_in_place(doc, l.logged);
            }
            read.push_back(
                {std::move(l.logged), l.result, l.check, l.correction, l.changes, l.changes_text, l.findings});
        }
        if (corrected > 0 && standing == 0)
            throw wimdesk::Error("The log does not fit this file",
                                 "none of its " + std::to_string(corrected) +
                                     " corrections is in it: open the file the batch wrote, not the one it read");
        beginResetModel();
        entries = std::move(read);
        log_path = QFileInfo(file).absoluteFilePath();
        document = model.datatable.get();
        endResetModel();
        emit loadedChanged();
        return true;
    });
}

void ModelBatchReview::close() { clear(); }

void ModelBatchReview::clear()
{
    if (!loaded()) return;
    beginResetModel();
    entries.clear();
    log_path.clear();
    document = nullptr;
    endResetModel();
    emit loadedChanged();
}

QVariantMap ModelBatchReview::entry(int entry) const
{
    QVariantMap roles;
    if (entry < 0 || entry >= count()) return roles;
    const auto names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        roles.insert(QString::fromLatin1(it.value()), data(index(entry), it.key()));
    return roles;
}

int ModelBatchReview::rowOfEntry(int entry) const
{
    if (entry < 0 || entry >= count()) return -1;
    return model.rowOfVehicle(static_cast<double>(entries[size_t(entry)].logged.output_positions.front()));
}

int ModelBatchReview::nextEntry(int entry, bool backwards) const
{
    const int n = count();
    if (n == 0) return -1;
    if (entry < 0 || entry >= n) return backwards ? n - 1 : 0;
    return (entry + (backwards ? n - 1 : 1)) % n;
}

int ModelBatchReview::entryOfRow(int row) const
{
    const auto id = static_cast<size_t>(model.vehicleIdOfRow(row));
    if (!id) return -1;
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t p : entries[i].logged.output_positions)
            if (p == id) return static_cast<int>(i);
    return -1;
}

bool ModelBatchReview::undoCorrection(int entry)
{
    return model.changing([&] {
        wimdesk::SWD& doc = model.correctable();
        if (entry < 0 || entry >= count()) throw wimdesk::Error("No entry " + std::to_string(entry) + " in the log");
        const Entry& e = entries[size_t(entry)];
        if (&doc != document) throw wimdesk::Error("No log of a batch correction is read for the open file");
        if (e.result != QLatin1String("corrected"))
            throw wimdesk::Error(
                "Only a batch correction can be undone",
                "the log says \"" + e.result.toStdString() + "\" of this vehicle: the batch " +
                    (e.result == QLatin1String("equalised") ? "only wrote its equalised groups" : "did not change it"));
        const auto row = doc.row_of_vehicle(e.logged.output_positions.front());
        const QString words = row ? model.vehicle_words(*row) : QString::fromStdString(e.logged.time.value_or(""));
        const std::string description =
            tr("undoing the batch correction “%1” of %2").arg(e.correction, words).toStdString();
        const wimdesk::RowNotices notices{[this](long long r) { model.beginRemoveRows(QModelIndex(), int(r), int(r)); },
                                          [this](long long) { model.endRemoveRows(); },
                                          [this](long long r) { model.beginInsertRows(QModelIndex(), int(r), int(r)); },
                                          [this](long long) { model.endInsertRows(); }};
        const auto changed = wimdesk::put_back_logged_vehicle(doc, model.new_step(), e.logged, description, notices);
        model.after_step({changed.begin(), changed.end()}, true, true);
        return true;
    });
}
