// Long work in the background: the event loop keeps turning, the result is that of the
// synchronous call, Cancel leaves everything as it was, and corrections wait.
#include <QSignalSpy>
#include <QtTest>

#include "app_support.h"
#include "hostile_settings.h"
#include "point_latch.h"

using namespace app_test;

namespace {

const int VEHICLES = 300;
const int APART = 400;           // seconds: the vehicles span two days
const int LARGE = VEHICLES / 3;  // checked in the background from this size, as a large document
const int WAIT_MS = 600000;

QByteArray saved(TableModel& model, const Workspace& ws, const QString& name)
{
    const QString opened = model.getOpenedXmlName();
    if (!model.save_as(ws.path(name), false)) return {};
    return read_file(ws.path(name));
}

QStringList view_of(const TableModel& model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row) ids << QString::number(model.vehicleIdOfRow(row));
    return ids;
}

}  // namespace

class TestBackground : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void an_open_keeps_the_event_loop_turning();
    void a_cancelled_open_leaves_the_document_as_it_was();
    void a_cancel_stops_the_catalogue_load();
    void refusals();
    void sort_and_filter_as_the_synchronous_calls();
    void save_as_the_synchronous_call();
    void checks_keep_the_event_loop_turning_and_find_as_the_synchronous_path();
    void find_keeps_the_event_loop_turning_and_finds_as_the_synchronous_call();
    void findings_filter_checks_first_and_narrows_as_the_synchronous_call();

private:
    Workspace ws{{QStringLiteral("week.swd")}};
    QString many;
};

void TestBackground::initTestCase() { many = write_many(ws, VEHICLES, APART); }

void TestBackground::an_open_keeps_the_event_loop_turning()
{
    TableModel model;
    TaskEnds finished(model);
    QSignalSpy busy(model.tasks(), &ModelTasks::busyChanged);
    PointLatch latch("opening done");
    QVERIFY(finished(model.tasks()->open(QStringLiteral("file:") + many)));
    QVERIFY(model.tasks()->busy());
    QVERIFY(progress_text(model).startsWith("Opening"));
    QVERIFY(turns_while_held(latch, finished));
    QVERIFY(model.tasks()->busy());
    latch.release();
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, true);
    QVERIFY(!model.tasks()->busy());
    QCOMPARE(busy.size(), 2);
    QVERIFY(finished.progressed > 0);
    QCOMPARE(progress_text(model), QString());

    // As the synchronous open: the same rows, cells and bytes. Of a copy: a second window on the
    // same file views it only and writes nothing.
    const QString copy = ws.path("many_direct.swd");
    QVERIFY(QFile::copy(many, copy));
    TableModel direct;
    QVERIFY(direct.update(copy));
    QCOMPARE(model.rowCount(), VEHICLES);
    QCOMPARE(model.getOpenedXmlName(), many);
    for (int row : {0, 1, VEHICLES / 2, VEHICLES - 1})
        for (int column = 0; column < 24; ++column) QCOMPARE(cell(model, row, column), cell(direct, row, column));
    QCOMPARE(model.getAllUniqueDates(), direct.getAllUniqueDates());  // read by the open's worker
    QCOMPARE(saved(model, ws, "a.swd"), saved(direct, ws, "b.swd"));
}

void TestBackground::a_cancelled_open_leaves_the_document_as_it_was()
{
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    model.sort(7);
    model.setSelectedRow(2);
    const QByteArray before = saved(model, ws, "before.swd");
    const QStringList view = view_of(model);
    QVERIFY(model.update(ws.path("before.swd")));  // save_as moved the name: open it again
    model.sort(7);
    model.setSelectedRow(2);
    Notices notices(model);
    TaskEnds finished(model);

    // Held with the new document read: a cancel there drops it.
    PointLatch latch("opening done");
    QVERIFY(finished(model.tasks()->open(many)));
    QVERIFY(turns_while_held(latch, finished));
    // The earlier document stays browsable meanwhile.
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(cell(model, 0, 0), QString("2021-05-03-00-00-00-000"));
    model.tasks()->cancel();
    latch.release();
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, false);
    QCOMPARE(model.lastError(), QString("Opening cancelled"));
    QCOMPARE(notices.take(), QStringList());
    QCOMPARE(model.getOpenedXmlName(), ws.path("before.swd"));
    QCOMPARE(model.getSelectedRow(), 2);
    QCOMPARE(view_of(model), view);
    QCOMPARE(saved(model, ws, "after.swd"), before);
}

void TestBackground::a_cancel_stops_the_catalogue_load()
{
    // A catalogue of many sections, each passing the reader's point a few times.
    const Workspace slow({QStringLiteral("week.swd")}, false);
    {
        std::ofstream conf(slow.path("vehicle_classes.conf").toStdString());
        for (int i = 0; i < 2000; ++i) conf << hostile::car_class("car_" + std::to_string(10 + i));
    }
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    model.setSelectedRow(2);
    TaskEnds finished(model);
    {
        // Uncancelled, the load passes the point for each section and key.
        PointLatch latch("ini");
        latch.release();
        QVERIFY(finished(model.tasks()->open(slow.path("week.swd"))));
        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(finished.takeFirst().ok, true);
        QVERIFY2(latch.passes() > 2000, qPrintable(QString::number(latch.passes())));
    }
    QVERIFY(model.update(ws.path("week.swd")));
    model.setSelectedRow(2);
    Notices notices(model);
    PointLatch latch("ini");
    QVERIFY(finished(model.tasks()->open(slow.path("week.swd"))));
    latch.wait_held();  // the worker reads the catalogue
    QCoreApplication::processEvents();
    QVERIFY(model.tasks()->busy());
    QCOMPARE(model.rowCount(), 5);
    model.tasks()->cancel();
    latch.release();
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, false);
    // It stopped where it stood, not at the end of the catalogue.
    QCOMPARE(latch.passes(), 1);
    QCOMPARE(model.lastError(), QString("Opening cancelled"));
    QCOMPARE(notices.take(), QStringList());
    QCOMPARE(model.getOpenedXmlName(), ws.path("week.swd"));
    QCOMPARE(model.getSelectedRow(), 2);
}

void TestBackground::refusals()
{
    StderrCapture err;
    TableModel model;
    TaskEnds finished(model);
    // A missing file or catalogue is said at once.
    QVERIFY(!finished(model.tasks()->open(ws.path("none.swd"))));
    QCOMPARE(model.lastError(), ws.path("none.swd") + ": cannot open: No such file or directory");
    QVERIFY(!finished(model.tasks()->open(QStringLiteral("/nonexistent/x.swd"))));
    QVERIFY(model.lastError().startsWith("No vehicle_classes.conf beside"));
    QVERIFY(!model.tasks()->busy());
    QVERIFY(!finished(model.tasks()->sort(3)));
    QCOMPARE(model.lastError(), QString("No file is open"));

    QVERIFY(model.update(ws.path("week.swd")));
    model.setSelectedRow(0);
    QVERIFY(finished(model.tasks()->open(many)));
    // One task at a time; corrections wait; the view may still be sorted.
    QVERIFY(!finished(model.tasks()->open(many)));
    QCOMPARE(model.lastError(), QString("Wait until opening is done"));
    QVERIFY(!finished(model.tasks()->save(ws.path("x.swd"), false)));
    QVERIFY(!model.setData(model.index(0, 23), "changed"));
    QVERIFY(!model.update(ws.path("week.swd")));
    QCOMPARE(model.sort(7), 0);
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, true);
    QCOMPARE(model.rowCount(), VEHICLES);

    // While a task reads the tree, the view and the corrections wait too.
    QVERIFY(finished(model.tasks()->sort(7)));
    model.filter(no_limits(), false);
    QCOMPARE(model.lastError(), QString("Wait until sorting is done"));
    QVERIFY(!model.setData(model.index(1, 23), "changed"));
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, true);
    QVERIFY(model.setData(model.index(1, 23), "changed"));

    // A task asked for by a notice of the result being put in place is refused: the ending one
    // holds the document until its end has been told.
    bool refused = false;
    const auto asking = connect(&model, &QAbstractItemModel::layoutChanged, &model, [&] {
        QVERIFY(model.tasks()->busy());
        refused = !model.tasks()->filter(no_limits(), false, false)->running();
        QCOMPARE(model.lastError(), QString("Wait until sorting is done"));
    });
    QVERIFY(finished(model.tasks()->sort(3)));
    QVERIFY(finished.wait(WAIT_MS));
    disconnect(asking);
    QVERIFY(refused);
    QCOMPARE(finished.takeFirst().ok, true);
    QVERIFY(!model.tasks()->busy());
    QVERIFY(finished.isEmpty());
}

void TestBackground::sort_and_filter_as_the_synchronous_calls()
{
    TableModel model, direct;
    QVERIFY(model.update(many));
    QVERIFY(direct.update(many));
    TaskEnds finished(model);
    QVariantList limits = no_limits();
    limits[10] = "15";  // gross weight from 15 t
    limits[4] = "30";   // class up to 30 ... from 30
    for (int step = 0; step < 4; ++step) {
        model.setSelectedRow(7);
        direct.setSelectedRow(7);
        if (step == 1) {
            QVERIFY(finished(model.tasks()->filter(limits, step == 3, false)));
            direct.filter(limits, step == 3);
        } else {
            QVERIFY(finished(model.tasks()->sort(step == 2 ? 0 : 7)));
            direct.sort(step == 2 ? 0 : 7);
        }
        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(finished.takeFirst().ok, true);
        QCOMPARE(model.getSelectedRow(), direct.getSelectedRow());
        QCOMPARE(model.sortedColumn(), direct.sortedColumn());
        QCOMPARE(view_of(model), view_of(direct));
    }
    // Cancel leaves the view.
    const QStringList view = view_of(model);
    PointLatch latch("sorting done");
    QVERIFY(finished(model.tasks()->sort(3)));
    QVERIFY(turns_while_held(latch, finished));
    model.tasks()->cancel();
    latch.release();
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, false);
    QCOMPARE(view_of(model), view);
}

void TestBackground::save_as_the_synchronous_call()
{
    TableModel model;
    QVERIFY(model.update(many));
    TaskEnds finished(model);
    QVariantList limits = no_limits();
    limits[3] = "2";
    model.filter(limits, false);
    QVERIFY(model.rowCount() < VEHICLES);
    for (bool filtered : {false, true}) {
        QVERIFY(finished(model.tasks()->save(ws.path("bg.swd"), filtered)));
        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(finished.takeFirst().ok, true);
        QCOMPARE(model.getOpenedXmlName(), ws.path("bg.swd"));
        QVERIFY(model.save_as(ws.path("fg.swd"), filtered));
        QCOMPARE(read_file(ws.path("bg.swd")), read_file(ws.path("fg.swd")));
    }
    // A cancelled save leaves the file as it was.
    const QByteArray before = read_file(ws.path("bg.swd"));
    PointLatch latch("saving");  // before the file is written
    QVERIFY(finished(model.tasks()->save(ws.path("bg.swd"), false)));
    QVERIFY(turns_while_held(latch, finished));
    model.tasks()->cancel();
    latch.release();
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, false);
    QCOMPARE(read_file(ws.path("bg.swd")), before);
    QCOMPARE(ws.entries().filter(".tmp").size(), 0);
}

namespace {

// Every row's findings and the counts, as the scene reads them.
QStringList findings_of(TableModel& model)
{
    QStringList all;
    for (const QVariant& c : model.checkList()) {
        const QVariantMap m = c.toMap();
        all << m["id"].toString() + "=" + m["count"].toString();
    }
    for (int row = 0; row < model.rowCount(); ++row)
        for (const QVariant& f : model.findings(row))
            all << QString::number(row) + " " + f.toMap()["check"].toString() + " " + f.toMap()["reason"].toString();
    return all;
}

}  // namespace

void TestBackground::checks_keep_the_event_loop_turning_and_find_as_the_synchronous_path()
{
    TableModel direct, model;
    QVERIFY(!model.tasks()->check()->running());
    QCOMPARE(model.lastError(), QString("No file is open"));
    // A copy: one window corrects a file at a time.
    const QString copy = ws.path("many_copy.swd");
    QVERIFY(QFile::copy(many, copy));
    direct.tasks()->setBackgroundFrom("check", VEHICLES + 1);  // the synchronous path, compared with
    model.tasks()->setBackgroundFrom("check", LARGE);
    QVERIFY(direct.update(many));
    QVERIFY(model.update(copy));
    const QStringList expected = findings_of(direct);
    QVERIFY(expected.size() > VEHICLES / 2);  // the file gives findings for most vehicles

    TaskEnds finished(model);
    QSignalSpy changed(&model, &TableModel::findingsChanged);
    QSignalSpy marks(&model, &TableModel::rowMarksChanged);
    PointLatch checked("checking done");
    QVERIFY(finished(model.tasks()->check()));
    QVERIFY(checking(model));
    QVERIFY(progress_text(model).startsWith("Checking"));
    // One task at a time; while the tree is read, corrections wait.
    QVERIFY(!finished(model.tasks()->check()));
    QCOMPARE(model.lastError(), QString("Wait until checking is done"));
    QVERIFY(!model.setData(model.index(0, 23), "changed"));
    // Meanwhile the reads answer at once, with no findings yet.
    QCOMPARE(model.findings(0), QVariantList());
    QVERIFY(turns_while_held(checked, finished));
    QCOMPARE(model.findings(0), QVariantList());
    // Every vehicle checked, its progress shown; the findings not yet in place.
    QCOMPARE(progress_text(model), QString("Checking: 300 of 300 vehicles"));
    QVERIFY(changed.isEmpty());
    checked.release();
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, true);
    QVERIFY(!checking(model));
    QVERIFY(finished.progressed > 0);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(marks.last(), (QVariantList{0, VEHICLES - 1}));
    QCOMPARE(findings_of(model), expected);

    // A cancelled check leaves the findings there were.
    QVERIFY(model.setData(model.index(0, 23), "changed"));
    const QStringList before = findings_of(model);
    changed.clear();
    PointLatch latch("checking done");
    QVERIFY(finished(model.tasks()->check()));
    QVERIFY(turns_while_held(latch, finished));
    model.tasks()->cancel();
    latch.release();
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, false);
    QCOMPARE(model.lastError(), QString("Checking cancelled"));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(findings_of(model), before);
}

void TestBackground::find_keeps_the_event_loop_turning_and_finds_as_the_synchronous_call()
{
    TableModel model;
    QVERIFY(!model.tasks()->find("n")->running());
    QCOMPARE(model.lastError(), QString("No file is open"));
    QVERIFY(model.update(many));
    model.sort(7);  // a view order that is not the file's
    TaskEnds finished(model);
    for (const QString& text : {QStringLiteral("N"), QStringLiteral("2021-05-01-1"), QStringLiteral("nowhere")}) {
        PointLatch latch("finding done");
        QVERIFY(finished(model.tasks()->find(text)));
        QVERIFY(progress_text(model).startsWith("Finding"));
        QVERIFY(turns_while_held(latch, finished));
        QVERIFY(!model.setData(model.index(0, 23), "changed"));  // the tree is being read
        QCOMPARE(model.desk()->foundCount(), 0);
        latch.release();
        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(finished.takeFirst().ok, true);
        // The parts are searched in order; the document's tests hold the search to one pass.
        const QVariantList expected = model.desk()->findRows(text);
        QCOMPARE(model.desk()->foundRows(), expected);
        QCOMPARE(model.desk()->foundCount(), expected.size());
        if (text == "nowhere")
            QVERIFY(expected.isEmpty());
        else
            QVERIFY(expected.size() > VEHICLES / 10);
        QVERIFY(finished.progressed > 0);
    }

    // Stepping through the matches in view order, round the end.
    QVERIFY(finished(model.tasks()->find("N")));
    QVERIFY(finished.wait(WAIT_MS));
    const QVariantList rows = model.desk()->foundRows();
    QVERIFY(rows.size() > 2);
    const int first = rows.first().toInt(), second = rows[1].toInt(), last = rows.last().toInt();
    QCOMPARE(model.desk()->nextFound(first, false), second);
    QCOMPARE(model.desk()->nextFound(second, true), first);
    QCOMPARE(model.desk()->nextFound(last, false), first);
    QCOMPARE(model.desk()->nextFound(first, true), last);
    QCOMPARE(model.desk()->nextFound(-1, false), first);
    QCOMPARE(model.desk()->foundIndex(second), 1);
    int other = 0;
    while (rows.contains(other)) ++other;
    QCOMPARE(model.desk()->foundIndex(other), -1);

    // The matches belong to the view they were found in.
    model.sort(3);
    QCOMPARE(model.desk()->foundCount(), 0);
    QCOMPARE(model.desk()->nextFound(0, false), -1);

    // A cancelled find finds nothing and leaves the view as it was.
    const QStringList before = view_of(model);
    finished.clear();
    PointLatch latch("finding done");
    QVERIFY(finished(model.tasks()->find("N")));
    QVERIFY(turns_while_held(latch, finished));
    model.tasks()->cancel();
    latch.release();
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, false);
    QCOMPARE(model.lastError(), QString("Finding cancelled"));
    QCOMPARE(model.desk()->foundCount(), 0);
    QCOMPARE(view_of(model), before);
}

// A document not checked yet is checked by the filter's task; an unticked check counts for
// neither path.
void TestBackground::findings_filter_checks_first_and_narrows_as_the_synchronous_call()
{
    TableModel direct, model;
    const QString copy = ws.path("many_narrowed.swd");
    QVERIFY(QFile::copy(many, copy));
    direct.tasks()->setBackgroundFrom("check", VEHICLES + 1);
    model.tasks()->setBackgroundFrom("check", LARGE);
    QVERIFY(direct.update(many));
    QVERIFY(model.update(copy));
    TaskEnds finished(model);
    QVariantList limits = no_limits();
    limits[10] = "15";  // gross weight from 15 t
    for (const bool unticked : {false, true}) {
        if (unticked) {
            model.setCheckIncluded("unclassified", false);
            direct.setCheckIncluded("unclassified", false);
        }
        model.setSelectedRow(3);
        direct.setSelectedRow(3);
        PointLatch latch("filtering done");
        QVERIFY(finished(model.tasks()->filter(limits, false, true)));
        QVERIFY(model.tasks()->busy());
        QVERIFY(turns_while_held(latch, finished));
        if (!unticked) QVERIFY(!model.findingsComplete());  // the filter's task checks first
        latch.release();
        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(finished.takeFirst().ok, true);
        QVERIFY(model.findingsComplete());
        direct.filterWithFindings(limits, false, true);
        QVERIFY(direct.rowCount() > 0 && direct.rowCount() < VEHICLES);
        QCOMPARE(view_of(model), view_of(direct));
        QCOMPARE(model.getSelectedRow(), direct.getSelectedRow());
        QCOMPARE(model.checkList(), direct.checkList());  // the findings the task installed
    }
}

QTEST_MAIN(TestBackground)
#include "test_background.moc"
