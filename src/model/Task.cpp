#include "Task.h"

#include <QLocale>
#include <QMetaObject>

Task::Task(QObject* parent, QString kind, QString verb)
    : QObject(parent), kind_(std::move(kind)), verb_(std::move(verb))
{}

qint64 Task::done() const { return static_cast<qint64>(control.done.load()); }

qint64 Task::total() const { return static_cast<qint64>(control.total.load()); }

QString Task::text() const
{
    if (!running_) return {};
    const QLocale locale;
    const auto done = static_cast<qlonglong>(control.done.load()), total = static_cast<qlonglong>(control.total.load());
    if (counts_bytes) {
        const QString read = locale.toString(static_cast<qlonglong>(control.items.load()));
        return QStringLiteral("%1: %2 vehicles read (%3 of %4 MB)")
            .arg(verb_, read, locale.toString(done >> 20), locale.toString(total >> 20));
    }
    if (total == 0) return verb_ + QStringLiteral("…");
    return QStringLiteral("%1: %2 of %3 vehicles").arg(verb_, locale.toString(done), locale.toString(total));
}

void Task::cancel()
{
    if (!running_) return;
    control.cancel = true;
    if (on_cancel) on_cancel();
}

void Task::start()
{
    running_ = true;
    emit progress();
}

void Task::tick()
{
    const size_t now = control.done.load();
    if (now == last_done) return;
    last_done = now;
    emit progress();
}

void Task::end(bool ok, bool cancelled, const QString& message)
{
    if (ended) return;
    ended = true;
    const bool was_running = running_;
    running_ = false;
    on_cancel = nullptr;
    if (was_running) emit progress();
    // Queued: whoever asked for the task has it in hand before its end arrives, also when the
    // work ran inside the request.
    QMetaObject::invokeMethod(
        this,
        [this, ok, cancelled, message] {
            emit finished(ok, cancelled, message);
            deleteLater();
        },
        Qt::QueuedConnection);
}
