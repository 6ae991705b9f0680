// The tasks' machinery: the table of sizes, one worker at a time with progress and Cancel, the
// result put in place on the GUI thread as the synchronous call puts it, and the corrections that
// waited for it.
#include "ModelTasks.h"

#include <QQmlEngine>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <thread>

#include "TableModel.h"
#include "error.h"
#include "free_later.h"
#include "hold_point.h"
#include "utilities.h"

namespace {

constexpr int PROGRESS_MS = 100;

// Every kind of task, what its progress line calls it, and from how many vehicles of the open
// document it runs off the GUI thread (below that it runs at once, inside the request). The
// sizes keep the window from being held for more than about a tenth of a second.
struct Kind {
    const char* name;
    const char* verb;
    size_t background_from;
};
constexpr Kind KINDS[] = {
    {"open", "Opening", 0},  // the vehicles of the file to open are not known before it is read
    {"save", "Saving", 100000},
    {"sort", "Sorting", 100000},
    {"filter", "Filtering", 100000},
    {"check", "Checking", 50000},           // on the GUI thread 200,000 held the window for 150-200 ms
    {"chart", "Reading chart data", 5000},  // 0.1 s from about 15,000 on
    {"health", "Reading site health", 20000},
    {"find", "Finding", 100000},
    {"export", "Exporting", 0},  // always: another program writes the CSV
};

size_t kind_index(const QString& kind)
{
    for (size_t i = 0; i < std::size(KINDS); ++i)
        if (kind == QLatin1String(KINDS[i].name)) return i;
    throw wimdesk::Error("No task is called " + kind.toStdString());
}

}  // namespace

struct ModelTasks::Running {
    Task* task = nullptr;
    bool reads_tree = true;  // the task reads the open document (an open builds a new one)
    // Where a test may hold the worker (hold_point.h): the verb in small letters before the work,
    // and with " done" after it, the result not yet taken.
    std::string point, point_done;
    std::thread worker;
    QTimer timer;
    std::function<void()> apply;  // on the GUI thread once the worker is done; throws on failure
    std::string failure;
    std::string failure_detail;  // the rule or the words of the library below
    bool cancelled = false;

    ~Running()
    {
        task->control.cancel = true;
        if (worker.joinable()) worker.join();
    }
};

void ModelTasks::RunningEnd::operator()(Running* running) const { delete running; }

ModelTasks::ModelTasks(TableModel& model) : QObject(&model), model(model)
{
    for (const Kind& k : KINDS) sizes.push_back(k.background_from);
}

ModelTasks::~ModelTasks() = default;

bool ModelTasks::busy() const { return running != nullptr || ending != nullptr; }

Task* ModelTasks::current() const { return running ? running->task : ending; }

bool ModelTasks::checking() const { return running && running->task->kind() == QLatin1String("check"); }

bool ModelTasks::in_background(const char* kind) const
{
    const size_t vehicles = model.datatable ? model.datatable->vehicles.size() : 0;
    return vehicles >= sizes[kind_index(QLatin1String(kind))];
}

bool ModelTasks::inBackground(const QString& kind) const
{
    return model.guarded([&] { return in_background(kind.toLatin1().constData()); });
}

int ModelTasks::backgroundFrom(const QString& kind) const
{
    return model.guarded([&] { return static_cast<int>(sizes[kind_index(kind)]); });
}

void ModelTasks::setBackgroundFrom(const QString& kind, int vehicles)
{
    model.guarded([&] { sizes[kind_index(kind)] = static_cast<size_t>(std::max(vehicles, 0)); });
}

void ModelTasks::refuse_while_reading() const
{
    if (running && running->reads_tree)
        throw wimdesk::Error("Wait until " + running->task->verb().toLower().toStdString() + " is done",
                             "a task reads the document; cancel it to go on at once");
}

void ModelTasks::refuse_while_busy() const
{
    if (ending)
        throw wimdesk::Error("Wait until " + ending->verb().toLower().toStdString() + " is done",
                             "a task is putting its result in place; start the next one when it has ended");
    if (running)
        throw wimdesk::Error("Wait until " + running->task->verb().toLower().toStdString() + " is done",
                             "one task runs at a time; cancel it to go on at once");
}

Task* ModelTasks::make(const char* kind)
{
    auto* task = new Task(this, QLatin1String(kind), QLatin1String(KINDS[kind_index(QLatin1String(kind))].verb));
    // Handed to the scene, it stays the model's: the scene's collector never deletes it.
    QQmlEngine::setObjectOwnership(task, QQmlEngine::CppOwnership);
    // Connected first: the corrections that waited are written before anyone else hears the end.
    connect(task, &Task::finished, this, [this, task] { ended(task); });
    return task;
}

Task* ModelTasks::refused(const char* kind)
{
    Task* task = make(kind);
    task->end(false, false, model.last_error);
    return task;
}

Task* ModelTasks::at_once(const char* kind, const std::function<void()>& work)
{
    Task* task = make(kind);
    // The synchronous calls clear lastError() first and leave their failure in it.
    model.last_error.clear();
    model.last_error_detail.clear();
    work();
    task->end(model.last_error.isEmpty(), false, model.last_error);
    return task;
}

Task* ModelTasks::launch(const char* kind, bool reads_tree,
                         std::function<std::function<void()>(wimdesk::TaskControl&)> work)
{
    refuse_while_busy();
    Task* task = make(kind);
    std::unique_ptr<Running, RunningEnd> made(new Running);
    Running* r = made.get();
    r->task = task;
    r->reads_tree = reads_tree;
    r->point = task->verb().toLower().toStdString();
    r->point_done = r->point + " done";
    task->counts_bytes = !reads_tree;
    r->timer.setInterval(PROGRESS_MS);
    connect(&r->timer, &QTimer::timeout, task, &Task::tick);
    running = std::move(made);
    r->timer.start();
    task->start();
    ModelTasks* self = this;
    // The worker owns what it makes until the GUI thread takes it in finish().
    r->worker = std::thread([self, r, work = std::move(work)]() mutable {
        wimdesk::TaskControl& control = r->task->control;
        try {
            wimdesk::pass_point(r->point.c_str());
            auto apply = work(control);
            wimdesk::pass_point(r->point_done.c_str());
            // A result nobody will take is dropped here, not on the GUI thread (a tree of a
            // million vehicles takes a second to free).
            if (control.cancel) throw wimdesk::Cancelled();
            r->apply = std::move(apply);
        } catch (const wimdesk::Cancelled&) {
            r->cancelled = true;
        } catch (const wimdesk::Error& e) {
            r->failure = e.what();
            r->failure_detail = e.detail();
        } catch (const std::exception& e) {
            r->failure = e.what();
        } catch (...) {
            r->failure = "Unexpected failure";
        }
        work = nullptr;  // what it holds goes here too
        // By name: the GUI thread reads nothing this thread made but Qt's own queued call. This
        // object joins the worker before it goes, and Qt drops a call queued for one that went.
        QMetaObject::invokeMethod(self, "finish", Qt::QueuedConnection);
    });
    emit busyChanged();
    return task;
}

void ModelTasks::finish()
{
    if (!running) return;
    std::unique_ptr<Running, RunningEnd> r = std::move(running);
    r->worker.join();
    r->timer.stop();
    Task* task = r->task;
    bool ok = false, cancelled = false;
    QString message;
    if (r->cancelled || task->cancelling()) {
        cancelled = true;
        message = task->verb() + QStringLiteral(" cancelled");
        model.note_silent_failure(message);
    } else if (!r->failure.empty()) {
        model.report_failure(r->failure.c_str(), r->failure_detail);
        message = model.last_error;
    } else {
        ending = task;
        ok = model.guarded([&] {
            r->apply();
            return true;
        });
        if (!ok) message = model.last_error;
    }
    // What a cancelled task made (a new document that came too late) is freed off the GUI thread.
    try {
        model.freeing->free(std::move(r->apply));
    } catch (const std::exception&) {
        // no memory or thread to free it elsewhere: freed here, with the task
    }
    r.reset();
    if (ok && task == exporting) {
        // Its program goes on by itself; the document is free again.
        ending = nullptr;
        emit busyChanged();
        apply_waiting();
        return;
    }
    if (task == exporting) exporting = nullptr;
    ending = task;
    task->end(ok, cancelled, message);
}

void ModelTasks::ended(Task* task)
{
    if (task == exporting) exporting = nullptr;
    if (task != ending) return;
    ending = nullptr;
    emit busyChanged();
    apply_waiting();
}

void ModelTasks::cancel()
{
    if (running) running->task->cancel();
}

void ModelTasks::stop()
{
    cancel();
    running.reset();
}

bool ModelTasks::correctLater(int row, int column, const QString& text)
{
    return model.guarded([&] {
        model.last_error.clear();
        model.last_error_detail.clear();
        // An open replaces the document the value was meant for: refused, as setData refuses.
        if (running && !running->reads_tree) refuse_while_busy();
        if (!busy()) return model.setData(model.index(row, column), text, Qt::EditRole);
        model.key_path(column);
        const std::uint64_t vehicle = model.document().vehicle_id(row);
        if (!vehicle) throw wimdesk::Error("Row " + std::to_string(row + 1) + " names no vehicle");
        waiting.push_back({vehicle, column, text});
        return true;
    });
}

void ModelTasks::apply_waiting()
{
    // A task started from a correction's notice takes the rest with it: they wait for its end.
    while (!waiting.empty() && !busy()) {
        const Waiting w = waiting.front();
        waiting.erase(waiting.begin());
        const QString column = model.headerData(w.column, Qt::Horizontal).toString();
        const int row = model.rowOfVehicle(static_cast<double>(w.vehicle));
        if (row < 0) {
            const bool exists = model.datatable && model.datatable->vehicle_by_id(w.vehicle) != nullptr;
            emit correctionRefused(
                tr("The value \"%1\" for %2 was not applied: %3.")
                    .arg(w.text, column,
                         exists ? tr("the filter now hides that vehicle") : tr("that vehicle is no longer there")),
                {});
            continue;
        }
        if (!model.setData(model.index(row, w.column), w.text, Qt::EditRole))
            emit correctionRefused(tr("The value \"%1\" was refused for %2 in row %3: %4")
                                       .arg(w.text, column)
                                       .arg(row + 1)
                                       .arg(model.last_error),
                                   model.last_error_detail);
    }
}
