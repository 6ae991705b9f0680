// The model's tasks: every request gives a task whose one end comes queued, whether the work ran
// at once, in the background or not at all; corrections typed while a task reads the document
// wait for its end; the export writes its temporary file off the GUI thread.
#include <QDirIterator>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <functional>

#include "app_support.h"
#include "point_latch.h"

using namespace app_test;

namespace {

const int VEHICLES = 300;
const int WAIT_MS = 600000;
const double NONE = std::nan("");

const char* const KINDS[] = {"open", "save", "sort", "filter", "check", "chart", "health", "find", "export"};

void all_from(TableModel& model, int vehicles)
{
    for (const char* kind : KINDS) model.tasks()->setBackgroundFrom(QLatin1String(kind), vehicles);
}

// The files under a folder, however deep.
QStringList files_under(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
}

}  // namespace

class TestTasks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void every_request_ends_once_queued_data();
    void every_request_ends_once_queued();
    void the_size_decides_what_runs_at_once();
    void corrections_typed_during_a_task_are_written_at_its_end();
    void a_correction_that_cannot_be_written_at_the_end_is_refused_data();
    void a_correction_that_cannot_be_written_at_the_end_is_refused();
    void an_open_takes_no_correction();
    void the_export_writes_its_temporary_file_off_the_gui_thread();

private:
    Workspace ws{{QStringLiteral("week.swd")}};
    QString many;
};

void TestTasks::initTestCase() { many = write_many(ws, VEHICLES, 400); }

using Request = std::function<Task*(TableModel&, const Workspace&)>;
Q_DECLARE_METATYPE(Request)

void TestTasks::every_request_ends_once_queued_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Request>("request");
    QTest::addColumn<bool>("atOnce");  // the kind has a way of running at once
    const QVariantList limits = no_limits();
    const std::pair<const char*, Request> requests[] = {
        {"open", [this](TableModel& m, const Workspace&) { return m.tasks()->open(many); }},
        {"save", [](TableModel& m, const Workspace& w) { return m.tasks()->save(w.path("saved.swd"), false); }},
        {"sort", [](TableModel& m, const Workspace&) { return m.tasks()->sort(7); }},
        {"filter", [limits](TableModel& m, const Workspace&) { return m.tasks()->filter(limits, false, false); }},
        {"filter", [limits](TableModel& m, const Workspace&) { return m.tasks()->filter(limits, false, true); }},
        {"check", [](TableModel& m, const Workspace&) { return m.tasks()->check(); }},
        {"chart",
         [](TableModel& m, const Workspace&) {
             return m.tasks()->chartData("wim/ts", "wim/gvw", "All", NONE, NONE, NONE, NONE, 10, 10);
         }},
        {"health", [](TableModel& m, const Workspace&) { return m.tasks()->siteHealth(); }},
        {"find", [](TableModel& m, const Workspace&) { return m.tasks()->find("n"); }},
        {"export", [](TableModel& m, const Workspace& w) { return m.tasks()->exportVisible(w.path("seen.csv")); }},
    };
    int i = 0;
    for (const auto& [kind, request] : requests) {
        const QByteArray name = QByteArray(kind) + (++i == 5 ? " with only findings" : "");
        QTest::newRow(name) << QString(kind) << request << (QLatin1String(kind) != QLatin1String("export"));
    }
}

// At once, in the background and refused (another task runs): the task is handed over first,
// its end comes once, after the call, and the task goes afterwards.
void TestTasks::every_request_ends_once_queued()
{
    QFETCH(QString, kind);
    QFETCH(Request, request);
    QFETCH(bool, atOnce);
    enum Way { AT_ONCE, IN_BACKGROUND, REFUSED };
    for (const Way way : {AT_ONCE, IN_BACKGROUND, REFUSED}) {
        if (way == AT_ONCE && !atOnce) continue;
        StderrCapture err;
        TableModel model;
        QVERIFY(model.update(many));
        all_from(model, way == AT_ONCE ? VEHICLES + 1 : 0);
        PointLatch hold("sorting");
        TaskEnds other;
        if (way == REFUSED) {
            QVERIFY(other(model.tasks()->sort(3)));
            hold.wait_held();
        } else {
            hold.release();
        }
        Task* task = request(model, ws);
        QVERIFY(task);
        QPointer<Task> alive(task);
        QCOMPARE(task->kind(), kind);
        QCOMPARE(task->running(), way == IN_BACKGROUND);
        QCOMPARE(model.tasks()->busy(), way != AT_ONCE);
        QSignalSpy finished(task, &Task::finished);
        QVERIFY(finished.isEmpty());  // not inside the call that made it
        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(finished.size(), 1);
        const QVariantList end = finished.takeFirst();
        QCOMPARE(end.at(0).toBool(), way != REFUSED);
        QCOMPARE(end.at(1).toBool(), false);
        if (way == REFUSED) {
            QCOMPARE(end.at(2).toString(), QString("Wait until sorting is done"));
            QCOMPARE(model.lastError(), end.at(2).toString());
            hold.release();
            QVERIFY(other.wait(WAIT_MS));
        }
        QVERIFY(!model.tasks()->busy());
        QCOMPARE(model.tasks()->current(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
    }
}

void TestTasks::the_size_decides_what_runs_at_once()
{
    TableModel model;
    QVERIFY(model.update(many));
    TaskEnds finished;
    for (const char* kind : {"sort", "check", "health"}) {
        model.tasks()->setBackgroundFrom(kind, VEHICLES + 1);
        QVERIFY2(!model.tasks()->inBackground(kind), kind);
        model.tasks()->setBackgroundFrom(kind, VEHICLES);
        QVERIFY2(model.tasks()->inBackground(kind), kind);
    }
    QVERIFY(finished(model.tasks()->sort(3)));
    QVERIFY(finished.wait(WAIT_MS));
    QVERIFY(finished.takeFirst().ok);
    model.tasks()->setBackgroundFrom("sort", VEHICLES + 1);
    QVERIFY(!finished(model.tasks()->sort(3)));
    QCOMPARE(model.sortedColumn(), QString("wim/v"));  // sorted inside the call

    StderrCapture err;
    QVERIFY(!model.tasks()->inBackground("nonsense"));
    QCOMPARE(model.lastError(), QString("No task is called nonsense"));
}

// Each value waits by vehicle: the sort moves the vehicle, the value follows it, and it is in
// place before anyone hears of the task's end; a cancelled task writes them all the same.
void TestTasks::corrections_typed_during_a_task_are_written_at_its_end()
{
    TableModel model;
    QVERIFY(model.update(many));
    all_from(model, 0);
    for (const char* point : {"sorting done", "checking done"}) {
        const bool cancel = QLatin1String(point) == QLatin1String("checking done");
        const double first = model.vehicleIdOfRow(0), second = model.vehicleIdOfRow(5);
        const QString typed = QStringLiteral("typed ") + point;
        PointLatch latch(point);
        Task* task = cancel ? model.tasks()->check() : model.tasks()->sort(7);
        TaskEnds ends;
        QVERIFY(ends(task));
        bool written_before_the_end = false;
        connect(task, &Task::finished, this, [&] {
            written_before_the_end = cell(model, model.rowOfVehicle(first), 23) == typed &&
                                     cell(model, model.rowOfVehicle(second), 8) == "9.00";
        });
        latch.wait_held();
        QVERIFY(!model.setData(model.index(0, 23), "refused"));  // the contract's call still waits
        QVERIFY(model.tasks()->correctLater(0, 23, typed));
        QVERIFY(model.tasks()->correctLater(5, 8, "9"));
        QCOMPARE(model.tasks()->waitingCorrections(), 2);
        QVERIFY(turns_while_held(latch, ends));
        QVERIFY(cell(model, 0, 23) != typed);
        if (cancel) task->cancel();
        latch.release();
        QVERIFY(ends.wait(WAIT_MS));
        QCOMPARE(ends.takeFirst().cancelled, cancel);
        QVERIFY(written_before_the_end);
        QCOMPARE(model.tasks()->waitingCorrections(), 0);
        QVERIFY(model.history()->canUndo());
    }
    // With no task, the value is written at once.
    QVERIFY(model.tasks()->correctLater(1, 23, "now"));
    QCOMPARE(cell(model, 1, 23), QString("now"));
}

void TestTasks::a_correction_that_cannot_be_written_at_the_end_is_refused_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("the filter hides the vehicle")
        << 23 << "hidden"
        << "The value \"hidden\" for Note was not applied: the filter now hides that vehicle.";
    QTest::newRow("the value is no number")
        << 8 << "heavy"
        << "The value \"heavy\" was refused for W1 in row %1: W1 cannot hold 'heavy': it is not a number";
}

void TestTasks::a_correction_that_cannot_be_written_at_the_end_is_refused()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    StderrCapture err;
    TableModel model;
    QVERIFY(model.update(many));
    all_from(model, 0);
    const bool hides = column == 23;
    // Lane 1 is the first vehicle's: a filter of lane 2 hides it, one of lane 1 keeps it.
    QVariantList limits = no_limits();
    limits[2] = limits[3] = hides ? "2" : "1";
    const double vehicle = model.vehicleIdOfRow(0);
    const QString before = cell(model, 0, column);
    QSignalSpy refused(model.tasks(), &ModelTasks::correctionRefused);
    PointLatch latch("filtering done");
    TaskEnds ends;
    QVERIFY(ends(model.tasks()->filter(limits, false, false)));
    latch.wait_held();
    QVERIFY(model.tasks()->correctLater(0, column, text));
    latch.release();
    QVERIFY(ends.wait(WAIT_MS));
    QVERIFY(ends.takeFirst().ok);
    QCOMPARE(refused.size(), 1);
    // the row where the vehicle stays in view; a hidden one has none
    const QString said = hides ? message : message.arg(model.rowOfVehicle(vehicle) + 1);
    QCOMPARE(refused.first().at(0).toString(), said);
    QCOMPARE(model.tasks()->waitingCorrections(), 0);
    model.filter(no_limits(), false);
    QCOMPARE(cell(model, model.rowOfVehicle(vehicle), column), before);
}

// An open replaces the document the value was meant for.
void TestTasks::an_open_takes_no_correction()
{
    StderrCapture err;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    all_from(model, 0);
    PointLatch latch("opening");
    TaskEnds ends;
    QVERIFY(ends(model.tasks()->open(many)));
    latch.wait_held();
    QVERIFY(!model.tasks()->correctLater(0, 23, "lost"));
    QCOMPARE(model.lastError(), QString("Wait until opening is done"));
    QCOMPARE(model.tasks()->waitingCorrections(), 0);
    latch.release();
    QVERIFY(ends.wait(WAIT_MS));
    QVERIFY(ends.takeFirst().ok);
    for (int row = 0; row < model.rowCount(); ++row) QVERIFY(cell(model, row, 23) != "lost");
}

void TestTasks::the_export_writes_its_temporary_file_off_the_gui_thread()
{
    const QString scratch = ws.path("scratch");
    QVERIFY(QDir().mkpath(scratch));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(scratch));
    TableModel model;
    QVERIFY(model.update(many));
    const QString csv = ws.path("export.csv");
    PointLatch latch("exporting");  // before the temporary file is written
    TaskEnds ends;
    QVERIFY(ends(model.tasks()->exportVisible(csv)));
    QVERIFY(turns_while_held(latch, ends));
    QCOMPARE(files_under(scratch), QStringList());
    QVERIFY(!QFile::exists(csv));
    QVERIFY(!model.setData(model.index(0, 23), "x"));  // the view is being read
    latch.release();
    QVERIFY(ends.wait(WAIT_MS));
    const TaskEnds::End end = ends.takeFirst();
    QVERIFY2(end.ok, qPrintable(end.message));
    QCOMPARE(end.message, QStringLiteral("%1 vehicles exported to %2").arg(VEHICLES).arg(csv));
    QCOMPARE(read_file(csv).count('\n'), VEHICLES + 1);
    qputenv("TMPDIR", tmpdir);
}

QTEST_MAIN(TestTasks)
#include "test_tasks.moc"
