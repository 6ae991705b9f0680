// The visible vehicles as CSV: the view goes to a temporary SWD file through the document's
// save stream, and swdtool, a program of its own, reads it with the record codec and writes the
// CSV while the window goes on. The codec stays out of the window's libraries. The rows name the
// file the window opened and each vehicle's position in it, as a side list in the order written.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "TableModel.h"
#include "app_folder.h"
#include "error.h"
#include "replacing_file.h"
#include "utilities.h"

namespace {

class ExportTask : public QObject {
public:
    ExportTask(QObject* parent, QString target, int vehicles)
        : QObject(parent), target(std::move(target)), vehicles(vehicles)
    {}

    QTemporaryDir scratch;
    QProcess process;
    QString target;
    int vehicles = 0;
    bool cancelled = false;
};

QString swdtool_path()
{
    return QFile::decodeName(QByteArray::fromStdString(wimdesk::application_folder())) + QStringLiteral("/swdtool");
}

// The side list of swdtool export --positions for the vehicles written, in their order: each
// vehicle's position in the file as opened; the records of a divided vehicle give its position
// and their part, counted 1, 2, ... in document order.
std::string positions_as_opened(const wimdesk::SWD& doc)
{
    using wimdesk::VehicleId;
    std::unordered_map<VehicleId, VehicleId> root_of;  // every part made by division: the vehicle of the file
    std::unordered_set<VehicleId> divided;
    for (xmlNodePtr v : doc.vehicles) {
        const VehicleId id = wimdesk::SWD::id_of(v);
        VehicleId root = doc.divided_from(id);
        if (!root) continue;
        while (const VehicleId up = doc.divided_from(root)) root = up;
        root_of[id] = root;
        divided.insert(root);
    }
    std::unordered_map<VehicleId, size_t> part;
    std::unordered_map<VehicleId, size_t> parts_so_far;
    if (!divided.empty())
        for (xmlNodePtr v : doc.vehicles) {
            const VehicleId id = wimdesk::SWD::id_of(v);
            const auto r = root_of.find(id);
            const VehicleId root = r != root_of.end() ? r->second : divided.count(id) ? id : 0;
            if (root) part[id] = ++parts_so_far[root];
        }
    std::string lines;
    for (size_t i : doc.save_order(true)) {
        const VehicleId id = wimdesk::SWD::id_of(doc.vehicles[i]);
        const auto r = root_of.find(id);
        if (const auto at = doc.position_in_file(r != root_of.end() ? r->second : id)) lines += std::to_string(*at);
        if (const auto p = part.find(id); p != part.end()) lines += "\t" + std::to_string(p->second);
        lines += '\n';
    }
    return lines;
}

}  // namespace

bool TableModel::exportVisibleCsv(const QString& path)
{
    return changing([&] {
        const wimdesk::SWD& doc = document();
        if (export_task) throw wimdesk::Error("An export is already running");
        const QString tool = swdtool_path();
        if (!QFileInfo(tool).isExecutable())
            throw wimdesk::Error("swdtool is missing beside the program (" + tool.toStdString() + ")");
        QString target = path;
        if (target.startsWith(QLatin1String("file:"))) target.remove(0, 5);

        auto task = std::make_unique<ExportTask>(this, target, static_cast<int>(doc.length()));
        if (!task->scratch.isValid()) throw wimdesk::Error("Cannot make a temporary folder for the export");
        const QString visible = task->scratch.filePath(QStringLiteral("visible.swd"));
        wimdesk::write_file_replacing(QFile::encodeName(visible).toStdString(),
                                      [&](const wimdesk::ChunkSink& sink) { doc.get_swd_generator(sink, true); });
        const QString positions = task->scratch.filePath(QStringLiteral("positions"));
        wimdesk::write_file_replacing(QFile::encodeName(positions).toStdString(),
                                      [&](const wimdesk::ChunkSink& sink) { sink(positions_as_opened(doc)); });

        ExportTask* running = task.release();
        export_task = running;
        connect(&running->process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
                [this, running](int code, QProcess::ExitStatus status) {
                    const bool ok = status == QProcess::NormalExit && code == 0 && !running->cancelled;
                    QString message;
                    if (ok)
                        message =
                            QStringLiteral("%1 vehicles exported to %2").arg(running->vehicles).arg(running->target);
                    else if (running->cancelled)
                        message = QStringLiteral("The export was cancelled; %1 is as it was").arg(running->target);
                    else
                        message = QString::fromUtf8(running->process.readAllStandardError()).trimmed();
                    if (!ok && message.isEmpty()) message = QStringLiteral("swdtool export failed");
                    export_task = nullptr;
                    running->deleteLater();
                    emit exportFinished(ok, message);
                });
        // The target joined to its option and the input after "--": no name is read as an option.
        running->process.start(tool, {QStringLiteral("export"), QStringLiteral("--output=") + target,
                                      QStringLiteral("--format"), QStringLiteral("csv"),
                                      QStringLiteral("--source-name=") + opened_swd_xml,
                                      QStringLiteral("--positions=") + positions, QStringLiteral("--"), visible});
        return true;
    });
}

void TableModel::cancelExport()
{
    if (auto* task = static_cast<ExportTask*>(export_task)) {
        task->cancelled = true;
        task->process.kill();
    }
}
