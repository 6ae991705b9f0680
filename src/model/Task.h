#pragma once
// One long operation the scene asked TableModel.tasks for: what it is, how far it got, how to stop
// it, and its one end. The model owns it and deletes it some time after its end.
#include <QObject>
#include <QString>

#include <functional>

#include "task_control.h"

class Task : public QObject {
    Q_OBJECT
    // "open", "save", "sort", "filter", "check", "chart", "health", "find", "export"
    Q_PROPERTY(QString kind READ kind CONSTANT)
    // Vehicles or bytes; total 0 while unknown.
    Q_PROPERTY(qint64 done READ done NOTIFY progress)
    Q_PROPERTY(qint64 total READ total NOTIFY progress)
    // "Sorting: 312,000 of 1,000,000 vehicles" (the locale's digit grouping); "" once it ended.
    Q_PROPERTY(QString text READ text NOTIFY progress)
    // The work goes on off the GUI thread; false for work that ran at once or was refused.
    Q_PROPERTY(bool running READ running NOTIFY progress)

public:
    Task(QObject* parent, QString kind, QString verb);

    QString kind() const { return kind_; }
    qint64 done() const;
    qint64 total() const;
    QString text() const;
    bool running() const { return running_; }
    QString verb() const { return verb_; }

    // A cancelled task leaves everything as it was; its end says so (cancelled true).
    Q_INVOKABLE void cancel();
    bool cancelling() const { return control.cancel.load(); }

    // What the worker reports and reads; the model's alone.
    wimdesk::TaskControl control;
    bool counts_bytes = false;
    std::function<void()> on_cancel;  // beside the flag, for work that is not a thread (a process)

    void start();  // running from now on
    void tick();   // progress, when done moved
    // The one end: finished follows queued, then the task is deleted later.
    void end(bool ok, bool cancelled, const QString& message);

signals:
    void progress();
    void finished(bool ok, bool cancelled, const QString& message);

private:
    QString kind_, verb_;
    bool running_ = false;
    bool ended = false;
    size_t last_done = SIZE_MAX;
};
