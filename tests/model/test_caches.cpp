// What the model keeps of the document for its reads: a task's result is kept when the task is
// taken, never when it is cancelled, also when the cancel comes after the whole read.
#include <QtTest>

#include <cmath>
#include <functional>

#include "app_support.h"

using namespace app_test;

namespace {

const double NONE = std::nan("");
const int VEHICLES = 300;
const int APART = 400;  // seconds: the vehicles span two days
const int WAIT_MS = 600000;

using Start = std::function<Task*(TableModel&)>;
using IsKept = std::function<bool(const TableModel&)>;

}  // namespace

Q_DECLARE_METATYPE(Start)
Q_DECLARE_METATYPE(IsKept)

class TestCaches : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void a_task_cancelled_after_its_read_keeps_nothing_data();
    void a_task_cancelled_after_its_read_keeps_nothing();

private:
    Workspace ws;
    TableModel model;
};

void TestCaches::initTestCase() { QVERIFY(model.update(write_many(ws, VEHICLES, APART))); }

void TestCaches::a_task_cancelled_after_its_read_keeps_nothing_data()
{
    QTest::addColumn<QString>("done");  // the point after the read, its result not yet taken
    QTest::addColumn<Start>("start");
    QTest::addColumn<IsKept>("kept");
    QTest::newRow("chart data") << "reading chart data done" << Start([](TableModel& m) {
        return m.tasks()->chartData("wim/ts", "2", "All", NONE, NONE, NONE, NONE, 40, 30);
    }) << IsKept([](const TableModel& m) { return m.chart()->chartDataKept("wim/ts", "2"); });
    QTest::newRow("site health") << "reading site health done"
                                 << Start([](TableModel& m) { return m.tasks()->siteHealth(); })
                                 << IsKept([](const TableModel& m) { return m.health()->siteHealthKept(); });
}

void TestCaches::a_task_cancelled_after_its_read_keeps_nothing()
{
    QFETCH(QString, done);
    QFETCH(Start, start);
    QFETCH(IsKept, kept);
    TaskEnds finished(model);
    QVERIFY(!kept(model));
    {
        PointLatch latch(done.toStdString().c_str());
        Task* task = start(model);
        QVERIFY(finished(task));
        QVERIFY(turns_while_held(latch, finished));
        task->cancel();
        latch.release();
        QVERIFY(finished.wait(WAIT_MS));
    }
    const TaskEnds::End cancelled = finished.takeFirst();
    QVERIFY(!cancelled.ok);
    QVERIFY(cancelled.cancelled);
    QVERIFY(!kept(model));

    // Not cancelled, the same task keeps its read.
    QVERIFY(finished(start(model)));
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, true);
    QVERIFY(kept(model));
}

QTEST_MAIN(TestCaches)
#include "test_caches.moc"
