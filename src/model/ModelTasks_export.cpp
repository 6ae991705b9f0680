// The visible vehicles as CSV: the view goes to a temporary SWD file through the document's
// save stream off the GUI thread, and swdtool, a program of its own, reads it with the record codec and writes the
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

#include "ModelTasks.h"
#include "TableModel.h"
#include "app_folder.h"
#include "error.h"
#include "replacing_file.h"
#include "utilities.h"

namespace {

// What the export holds until its program ends: a child of its task, so it goes on the GUI thread.
class Export : public QObject {
public:
    Export(QObject* parent, QString target, int vehicles)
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

// On the worker: the view as an SWD file, and the side list of its positions.
void write_visible(const wimdesk::SWD& doc, const std::string& visible, const std::string& positions,
                   wimdesk::TaskControl& control)
{
    control.total = doc.length();
    wimdesk::write_file_replacing(visible, [&](const wimdesk::ChunkSink& sink) {
        doc.get_swd_generator(
            [&](std::string_view chunk) {
                wimdesk::check_cancel(&control);
                sink(chunk);
                if (control.done < control.total) wimdesk::add_done(&control, 1);
            },
            true);
    });
    wimdesk::write_file_replacing(positions, [&](const wimdesk::ChunkSink& sink) { sink(positions_as_opened(doc)); });
}

// Then swdtool writes the CSV while the window goes on; its end is the task's.
void run_swdtool(Task& task, Export& e, const QString& source, const QString& positions, const QString& visible)
{
    QObject::connect(&e.process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &task,
                     [&task, &e](int code, QProcess::ExitStatus status) {
                         const bool ok = status == QProcess::NormalExit && code == 0 && !e.cancelled;
                         QString message;
                         if (ok)
                             message = QStringLiteral("%1 vehicles exported to %2").arg(e.vehicles).arg(e.target);
                         else if (e.cancelled)
                             message = QStringLiteral("The export was cancelled; %1 is as it was").arg(e.target);
                         else
                             message = QString::fromUtf8(e.process.readAllStandardError()).trimmed();
                         if (!ok && message.isEmpty()) message = QStringLiteral("swdtool export failed");
                         task.end(ok, e.cancelled, message);
                     });
    QObject::connect(&e.process, &QProcess::errorOccurred, &task, [&task, &e](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) task.end(false, false, e.process.errorString());
    });
    // The target joined to its option and the input after "--": no name is read as an option.
    e.process.start(swdtool_path(),
                    {QStringLiteral("export"), QStringLiteral("--output=") + e.target, QStringLiteral("--format"),
                     QStringLiteral("csv"), QStringLiteral("--source-name=") + source,
                     QStringLiteral("--positions=") + positions, QStringLiteral("--"), visible});
}

}  // namespace

Task* ModelTasks::exportVisible(const QString& path)
{
    // It reads the document and changes nothing; another export, or a task, makes it wait.
    model.last_error.clear();
    model.last_error_detail.clear();
    Task* task = model.guarded([&] {
        const wimdesk::SWD& doc = model.document();
        if (exporting) throw wimdesk::Error("An export is already running");
        refuse_while_busy();
        const QString tool = swdtool_path();
        if (!QFileInfo(tool).isExecutable())
            throw wimdesk::Error("swdtool is missing beside the program (" + tool.toStdString() + ")");
        QString target = path;
        if (target.startsWith(QLatin1String("file:"))) target.remove(0, 5);
        auto job = std::make_unique<Export>(nullptr, target, static_cast<int>(doc.length()));
        if (!job->scratch.isValid()) throw wimdesk::Error("Cannot make a temporary folder for the export");
        const QString visible = job->scratch.filePath(QStringLiteral("visible.swd"));
        const QString positions = job->scratch.filePath(QStringLiteral("positions"));
        Export* e = job.get();
        Task* started = start(
            "export", true,
            // A million vehicles take half a second to write: not on the GUI thread.
            [&doc, visible = QFile::encodeName(visible).toStdString(),
             positions = QFile::encodeName(positions).toStdString()](wimdesk::TaskControl& control) {
                write_visible(doc, visible, positions, control);
                return std::make_shared<bool>(true);
            },
            // Standard strings: what the worker holds is freed on its thread.
            [this, e, visible = visible.toStdString(), positions = positions.toStdString(),
             source = model.opened_swd_xml.toStdString()](const std::shared_ptr<bool>&) {
                run_swdtool(*exporting, *e, QString::fromStdString(source), QString::fromStdString(positions),
                            QString::fromStdString(visible));
            });
        job.release()->setParent(started);
        exporting = started;
        started->on_cancel = [e] {
            e->cancelled = true;
            e->process.kill();
        };
        return started;
    });
    return task ? task : refused("export");
}
