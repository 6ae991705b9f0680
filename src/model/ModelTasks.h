#pragma once
// Every long request of the window, reached as TableModel.tasks: each gives a Task to follow.
// One function with one table of sizes decides whether the work runs at once or off the GUI
// thread; one task runs off it at a time. Corrections typed while a task reads the document wait
// here, by vehicle, until it ends.
#include <QObject>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Task.h"

class TableModel;

class ModelTasks : public QObject {
    Q_OBJECT
    // A task runs off the GUI thread, or its end is on its way: corrections wait, tools wait.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // That task; null when none runs.
    Q_PROPERTY(Task* current READ current NOTIFY busyChanged)

public:
    explicit ModelTasks(TableModel& model);
    ~ModelTasks() override;

    // Each returns the task at once. Its finished(ok, cancelled, message) follows queued, also
    // when the work ran at once or the request was refused (ok false, the reason as message and
    // in lastError()). When ok, the document and the view are as the synchronous call leaves
    // them; a cancelled task leaves everything as it was.
    Q_INVOKABLE Task* open(const QString& path);
    // path "": the opened file, as save() writes it.
    Q_INVOKABLE Task* save(const QString& path, bool filtered);
    Q_INVOKABLE Task* sort(int column);
    // With onlyFindings, only the vehicles with a ticked finding; a document not yet checked is
    // checked first.
    Q_INVOKABLE Task* filter(const QVariantList& filters, bool reverse, bool onlyFindings);
    // Checks the whole document; the findings follow with findingsChanged and rowMarksChanged.
    // A cancelled check keeps the earlier findings.
    Q_INVOKABLE Task* check();
    // The points of chart.chartGrid read and kept, so that every grid of them answers at once.
    Q_INVOKABLE Task* chartData(const QString& keyX, const QString& keyY, const QString& lane, double xMin, double xMax,
                                double yMin, double yMax, int columns, int rows);
    // Site health read and kept for siteHealth.
    Q_INVOKABLE Task* siteHealth();
    // The rows of the view that findRows gives, kept for foundCount and its neighbours.
    Q_INVOKABLE Task* find(const QString& text);
    // The view as CSV at path, as `swdtool export` writes it; the message names the count.
    Q_INVOKABLE Task* exportVisible(const QString& path);
    // Cancels the running task, if any.
    Q_INVOKABLE void cancel();

    bool busy() const;
    Task* current() const;

    // The size table: from this many vehicles of the open document on, a task of that kind runs
    // off the GUI thread. A test may lower a size.
    Q_INVOKABLE bool inBackground(const QString& kind) const;
    Q_INVOKABLE int backgroundFrom(const QString& kind) const;
    Q_INVOKABLE void setBackgroundFrom(const QString& kind, int vehicles);

    // A value typed into a cell while a task reads the document: kept by vehicle and written with
    // setData when the task has ended; with no task, written now. False, with lastError() saying
    // why, when it is refused (an open runs, the row names no vehicle). One that cannot be
    // written when the task ends is told with correctionRefused.
    Q_INVOKABLE bool correctLater(int row, int column, const QString& text);
    Q_INVOKABLE int waitingCorrections() const { return static_cast<int>(waiting.size()); }

signals:
    void busyChanged();
    // A correction typed during a task that could not be written when it ended, and why.
    void correctionRefused(const QString& message, const QString& detail);

private slots:
    void finish();  // on the GUI thread once the worker is done

private:
    friend class TableModel;
    TableModel& model;
    struct Running;
    struct RunningEnd {
        void operator()(Running* running) const;  // waits for its worker
    };
    std::unique_ptr<Running, RunningEnd> running;
    Task* ending = nullptr;     // its result is in place; its finished is on the way
    Task* exporting = nullptr;  // the export's program runs, after its files were written
    std::vector<size_t> sizes;  // per row of the table of kinds

    struct Waiting {
        std::uint64_t vehicle;
        int column;
        QString text;
    };
    std::vector<Waiting> waiting;

    Task* make(const char* kind);
    Task* refused(const char* kind);  // the reason is in lastError()
    Task* at_once(const char* kind, const std::function<void()>& work);
    bool in_background(const char* kind) const;
    // work(control) runs on the worker and gives a result; finish(result) puts it in place on the
    // GUI thread. Throws while another task runs.
    template <typename Work, typename Finish>
    Task* start(const char* kind, bool reads_tree, Work work, Finish finish)
    {
        return launch(kind, reads_tree,
                      [work = std::move(work),
                       finish = std::move(finish)](wimdesk::TaskControl& control) mutable -> std::function<void()> {
                          auto result = work(control);
                          return [result = std::move(result), finish]() mutable { finish(result); };
                      });
    }
    Task* launch(const char* kind, bool reads_tree, std::function<std::function<void()>(wimdesk::TaskControl&)> work);
    void ended(Task* task);
    void apply_waiting();

    // What the model asks: while a task reads the tree, changes wait; while any runs, so do tasks.
    void refuse_while_reading() const;
    void refuse_while_busy() const;
    bool checking() const;
    void stop();  // cancels and waits for the worker: before the document goes
};
