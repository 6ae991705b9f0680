// The site's health read off the GUI thread: the event loop keeps turning, the result is that of
// the synchronous call and stays kept until the document changes; Cancel keeps nothing.
#include <QSignalSpy>
#include <QtTest>

#include "app_support.h"

using namespace app_test;

namespace {

const int VEHICLES = 300;
const int APART = 400;  // seconds: the vehicles span two days
const int WAIT_MS = 600000;

// A large document's first check starts by itself: ended here, where only the site's health counts.
bool idle(TableModel& model)
{
    Task* running = model.tasks()->current();
    if (!running) return true;
    QSignalSpy finished(running, &Task::finished);
    model.tasks()->cancel();
    return finished.wait(WAIT_MS);
}

}  // namespace

class TestSiteHealth : public QObject {
    Q_OBJECT

private slots:
    void keeps_the_event_loop_turning_reads_as_the_synchronous_call_and_cancels();
    void the_days_are_drawn_at_their_noons();

private:
    Workspace ws{QStringList()};
};

void TestSiteHealth::keeps_the_event_loop_turning_reads_as_the_synchronous_call_and_cancels()
{
    TableModel direct, model;
    QVERIFY(!model.tasks()->siteHealth()->running());
    QCOMPARE(model.lastError(), QString("No file is open"));
    QVERIFY(!model.health()->siteHealthKept());
    const QString many = write_many(ws, VEHICLES, APART);
    // A copy: one window corrects a file at a time.
    const QString copy = ws.path("many_copy.swd");
    QVERIFY(QFile::copy(many, copy));
    // Large documents, whose first check starts by itself.
    direct.tasks()->setBackgroundFrom("check", VEHICLES / 3);
    model.tasks()->setBackgroundFrom("check", VEHICLES / 3);
    QVERIFY(direct.update(copy));
    QVERIFY(model.update(many));
    const QVariantMap expected = direct.health()->siteHealth();
    QCOMPARE(expected.value("days").toList().size(), 6);  // three lanes on two days
    QVERIFY(expected.value("steering").toMap().value("low").isValid());

    TaskEnds finished(model);
    QVERIFY(!model.health()->siteHealthKept());
    PointLatch read("reading site health done");
    QVERIFY(finished(model.tasks()->siteHealth()));
    QVERIFY(progress_text(model).startsWith("Reading site health"));
    QVERIFY(!finished(model.tasks()->siteHealth()));
    QCOMPARE(model.lastError(), QString("Wait until reading site health is done"));
    QVERIFY(turns_while_held(read, finished));
    QVERIFY(!model.setData(model.index(0, 23), "changed"));  // the tree is being read
    // Every vehicle read, its progress shown.
    QCOMPARE(progress_text(model), QString("Reading site health: 300 of 300 vehicles"));
    read.release();
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, true);
    QVERIFY(finished.progressed > 0);
    QVERIFY(model.health()->siteHealthKept());
    QCOMPARE(model.health()->siteHealth(), expected);

    // A kept read answers as a task too, and a correction asks for a new read.
    QVERIFY(finished(model.tasks()->siteHealth()));
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, true);
    QVERIFY(model.setData(model.index(0, 23), "changed"));
    QVERIFY(!model.health()->siteHealthKept());
    QVERIFY(idle(direct));
    QVERIFY(direct.setData(direct.index(0, 23), "changed"));
    QVERIFY(finished(model.tasks()->siteHealth()));
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, true);
    QCOMPARE(model.health()->siteHealth(), direct.health()->siteHealth());

    // A cancelled read keeps nothing, and the tree is free again.
    QVERIFY(model.setData(model.index(1, 23), "changed"));
    PointLatch latch("reading site health");  // before the read
    QVERIFY(finished(model.tasks()->siteHealth()));
    QVERIFY(turns_while_held(latch, finished));
    model.tasks()->cancel();
    latch.release();
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, false);
    QCOMPARE(model.lastError(), QString("Reading site health cancelled"));
    QVERIFY(!model.health()->siteHealthKept());
    QVERIFY(model.setData(model.index(2, 23), "changed"));
}

void TestSiteHealth::the_days_are_drawn_at_their_noons()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    const QVariantMap health = model.health()->siteHealth();
    const QStringList dates = health.value("dates").toStringList();
    QVERIFY(dates.size() >= 2);
    auto noon = [](const QString& day) {
        return double(QDateTime(QDate::fromString(day, Qt::ISODate), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    };
    for (const QVariant& d : health.value("days").toList())
        QCOMPARE(d.toMap().value("noon").toDouble(), noon(d.toMap().value("day").toString()));
    const QVariantMap range = health.value("dayRange").toMap();
    QCOMPARE(range.value("min").toDouble(), noon(dates.first()) - 12 * 3600000.0);
    QCOMPARE(range.value("max").toDouble(), noon(dates.last()) + 12 * 3600000.0);
}

QTEST_MAIN(TestSiteHealth)
#include "test_site_health.moc"
