#pragma once
// Shared pieces of the table model tests: fixtures in a scratch folder, the error output of a
// call, and one recorder that sees every notice of the model in the order it was sent.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QModelIndex>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "TableModel.h"
#include "files.h"
#include "point_latch.h"

namespace app_test {

inline QString fixture(const QString& name) { return QStringLiteral(WIMDESK_FIXTURES "/app/") + name; }

// A scratch folder with the catalogue and copies of the named fixtures, so tests may edit and save.
class Workspace {
public:
    explicit Workspace(const QStringList& files = {QStringLiteral("week.swd")}, bool catalogue = true)
    {
        if (catalogue) QFile::copy(fixture("vehicle_classes.conf"), path("vehicle_classes.conf"));
        for (const QString& f : files) {
            QFile::copy(fixture(f), path(f));
            QFile(path(f)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString folder() const { return dir.path(); }
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir dir;
};

inline QByteArray read_file(const QString& path) { return QByteArray::fromStdString(read_text(path.toStdString())); }

// What a piece of code writes on the error output (file descriptor 2).
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        saved = ::dup(2);
        file = std::tmpfile();
        ::dup2(::fileno(file), 2);
    }
    ~StderrCapture() { text(); }
    QString text()
    {
        if (saved >= 0) {
            std::fflush(stderr);
            ::dup2(saved, 2);
            ::close(saved);
            saved = -1;
            std::rewind(file);
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) captured.append(buffer, static_cast<int>(n));
            std::fclose(file);
        }
        return QString::fromUtf8(captured);
    }

private:
    int saved = -1;
    std::FILE* file = nullptr;
    QByteArray captured;
};

// Every notice of the model, in order, as text: "layoutChanged", "dataChanged 1,0 1,23 []",
// "rowsInserted 3 3"; for layout and selection notices also what the model reads at that moment.
class Notices {
public:
    explicit Notices(TableModel& model)
    {
        QObject::connect(&model, &TableModel::selectedRowChanged, &model, [this, &model] {
            log << QStringLiteral("selectedRowChanged %1").arg(model.getSelectedRow());
        });
        QObject::connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, &model, [this, &model] {
            log << QStringLiteral("layoutAboutToBeChanged rows=%1").arg(model.rowCount());
        });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model,
                         [this, &model] { log << QStringLiteral("layoutChanged rows=%1").arg(model.rowCount()); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex& a, const QModelIndex& b, const QVector<int>& roles) {
                             log << QStringLiteral("dataChanged %1,%2 %3,%4 [%5]")
                                        .arg(a.row())
                                        .arg(a.column())
                                        .arg(b.row())
                                        .arg(b.column())
                                        .arg(roles.size());
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, &model,
                         [this](const QModelIndex& parent, int first, int last) {
                             log << QStringLiteral("rowsAboutToBeInserted %1 %2%3")
                                        .arg(first)
                                        .arg(last)
                                        .arg(parent.isValid() ? " child" : "");
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int first, int last) {
                             log << QStringLiteral("rowsInserted %1 %2").arg(first).arg(last);
                         });
        for (auto signal : {&QAbstractItemModel::modelAboutToBeReset, &QAbstractItemModel::modelReset})
            QObject::connect(&model, signal, &model, [this] { log << QStringLiteral("reset"); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this] { log << QStringLiteral("rowsRemoved"); });
        QObject::connect(&model, &QAbstractItemModel::headerDataChanged, &model,
                         [this] { log << QStringLiteral("headerDataChanged"); });
    }
    QStringList take()
    {
        QStringList out = log;
        log.clear();
        return out;
    }
    QStringList log;
};

// A file of many vehicles beside the catalogue: times in order, a few lanes, classes and
// weights, unequal groups now and then.
// Vehicles `apart` seconds after each other from 2021-05-01.
inline QString write_many(const Workspace& ws, int count, int apart = 1)
{
    const QString path = ws.path(QStringLiteral("many_%1_%2.swd").arg(count).arg(apart));
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out << "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>Busy</name>\n    <vehicles>\n";
    for (int i = 0; i < count; ++i) {
        const int t = i * apart, s = t % 60, m = (t / 60) % 60, h = (t / 3600) % 24, d = 1 + t / 86400;
        char ts[32];
        std::snprintf(ts, sizeof ts, "2021-05-%02d-%02d-%02d-%02d-%03d", d, h, m, s, i % 1000);
        out << "      <vehicle><wim><ts>" << ts << "</ts><lane>" << 1 + i % 3 << "</lane><cls>" << 10 * (1 + i % 11)
            << "</cls><v>" << 20 + i % 17 << "</v><naxles>3</naxles><axgrps>12</axgrps><gvw>" << 100 + (i * 7919) % 300
            << "</gvw><acws><w>" << 50 + i % 9 << "</w><w>" << 40 + i % 4 << "</w><w>41</w></acws><ads><d>3.5</d><d>1.3"
            << "</d></ads></wim><other><pb><note>" << (i % 5 ? "" : "n") << "</note></pb></other></vehicle>\n";
    }
    out << "    </vehicles>\n  </site>\n</swd>\n";
    return path;
}

inline QString cell(const TableModel& model, int row, int column, int role = Qt::DisplayRole)
{
    return model.data(model.index(row, column), role).toString();
}

inline QVariantList no_limits()
{
    QVariantList limits;
    for (int i = 0; i < 14; ++i) limits << QString();
    return limits;
}

// The ends of the tasks it follows, in order, as a QSignalSpy keeps a signal's. Made for a model,
// it has every kind of task but the check run off the GUI thread from the first vehicle on.
class TaskEnds {
public:
    struct End {
        bool ok = false, cancelled = false;
        QString message;
    };
    TaskEnds() = default;
    explicit TaskEnds(TableModel& model)
    {
        for (const char* kind : {"open", "save", "sort", "filter", "chart", "health", "find", "export"})
            model.tasks()->setBackgroundFrom(QLatin1String(kind), 0);
    }
    // Follows the task when it runs off the GUI thread, and says whether it does (false: it ran
    // at once or was refused; its end is not kept).
    bool operator()(Task* task)
    {
        if (!task->running()) return false;
        QObject::connect(task, &Task::progress, &receiver, [this] { ++progressed; });
        QObject::connect(task, &Task::finished, &receiver, [this](bool ok, bool cancelled, const QString& message) {
            ends << End{ok, cancelled, message};
            if (loop) loop->quit();
        });
        return task->running();
    }
    // Until one more task ended; false when none did within ms (a bound, not a measure).
    bool wait(int ms = 600000)
    {
        const int before = ends.size();
        QEventLoop waiting;
        loop = &waiting;
        QTimer::singleShot(ms, &waiting, &QEventLoop::quit);
        if (ends.size() == before) waiting.exec();
        loop = nullptr;
        return ends.size() > before;
    }
    End takeFirst() { return ends.takeFirst(); }
    const End& at(int i) const { return ends.at(i); }
    bool isEmpty() const { return ends.isEmpty(); }
    int size() const { return ends.size(); }
    void clear() { ends.clear(); }
    int progressed = 0;  // progress notices of the tasks followed

private:
    QObject receiver;
    QList<End> ends;
    QEventLoop* loop = nullptr;
};

// The running task's progress line, "" when none runs.
inline QString progress_text(const TableModel& model)
{
    const Task* task = model.tasks()->current();
    return task ? task->text() : QString();
}

inline bool checking(const TableModel& model)
{
    const Task* task = model.tasks()->current();
    return task && task->kind() == QLatin1String("check") && task->running();
}

// While a task stands at its hold point: the event loop turns (a 0 ms timer fires) and the task
// has not ended.
template <typename Ends>
bool turns_while_held(PointLatch& latch, const Ends& finished)
{
    latch.wait_held();
    bool turned = false;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        turned = true;
        loop.quit();
    });
    loop.exec();
    return turned && finished.isEmpty() && latch.passes() == 1;
}

}  // namespace app_test
