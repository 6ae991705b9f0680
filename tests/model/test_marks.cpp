// The row marks as the table's delegates read them: row i is row i of the view, each change is
// announced for the rows it concerns, and a read never checks a whole document on the GUI thread
// while a task holds the tree.
#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QtTest>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>

#include "app_support.h"
#include "hold_point.h"

using namespace app_test;

namespace {

const int VEHICLES = 300;
const int LARGE = VEHICLES / 3;  // checked in the background from this size
const int WAIT_MS = 600000;
const int SPEED = 3, GVW = 7, NOTE = 23;

// Holds the task at one named point until released, and counts the passes of another.
class HoldAndCount {
public:
    HoldAndCount(const char* held, const char* counted)
    {
        std::lock_guard<std::mutex> lock(s().mutex);
        s().held = held;
        s().counted = counted;
        s().holding = s().released = false;
        s().counts = 0;
        wimdesk::set_point_hold(&pass);
    }
    ~HoldAndCount()
    {
        release();
        wimdesk::set_point_hold(nullptr);
    }
    HoldAndCount(const HoldAndCount&) = delete;
    HoldAndCount& operator=(const HoldAndCount&) = delete;

    void wait_held()
    {
        std::unique_lock<std::mutex> lock(s().mutex);
        s().changed.wait(lock, [] { return s().holding; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(s().mutex);
        s().released = true;
        s().changed.notify_all();
    }
    int counted() const
    {
        std::lock_guard<std::mutex> lock(s().mutex);
        return s().counts;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        const char* held = "";
        const char* counted = "";
        bool holding = false, released = false;
        int counts = 0;
    };
    static State& s()
    {
        static State state;
        return state;
    }
    static void pass(const char* point)
    {
        std::unique_lock<std::mutex> lock(s().mutex);
        if (std::strcmp(point, s().counted) == 0) ++s().counts;
        if (std::strcmp(point, s().held) != 0 || s().holding) return;
        s().holding = true;
        s().changed.notify_all();
        s().changed.wait(lock, [] { return s().released; });
    }
};

// The rows each dataChanged notice of a spy names, and their roles.
std::set<int> announced_rows(const QSignalSpy& spy)
{
    std::set<int> rows;
    for (const QList<QVariant>& notice : spy) {
        const QVariantList range = rows_of(notice);
        for (int r = range[0].toInt(); r <= range[1].toInt(); ++r) rows.insert(r);
    }
    return rows;
}

}  // namespace

class TestMarks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void marks_read_beside_a_task_run_no_check_and_follow_when_it_ends();
    void each_change_names_the_rows_it_concerns();
    void rows_follow_the_view_and_an_open_resets();
    void findings_read_as_a_task_ends_are_announced_once_known();

private:
    Workspace ws{{QStringLiteral("week.swd")}};
    QString many;
};

void TestMarks::initTestCase()
{
    qRegisterMetaType<QVector<int>>();
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    many = write_many(ws, VEHICLES, 400);
}

// A sort held where it starts, on a document checked in the background from its size: reading
// the marks of a row gives them without findings at once and checks nothing; the check starts
// once the sort has ended, and its findings are announced for the rows.
void TestMarks::marks_read_beside_a_task_run_no_check_and_follow_when_it_ends()
{
    const QString copy = ws.path("many_direct.swd");
    QVERIFY(QFile::copy(many, copy));
    TableModel direct;
    direct.tasks()->setBackgroundFrom("check", VEHICLES + 1);
    QVERIFY(direct.update(copy));

    TableModel model;
    model.tasks()->setBackgroundFrom("check", LARGE);
    QVERIFY(model.update(many));
    TaskEnds finished(model);
    QSignalSpy marks(model.marks(), &QAbstractItemModel::dataChanged);
    HoldAndCount hold("sorting", "checking every vehicle");
    QVERIFY(finished(model.tasks()->sort(GVW)));
    hold.wait_held();
    const QVariantMap read = model.marks()->get(0);
    QCOMPARE(read.value("findings").toStringList(), QStringList());
    QCOMPARE(model.marks()->data(model.marks()->index(0), RowMarks::FindingsRole).toStringList(), QStringList());
    QCOMPARE(model.modelChecks()->findings(0), QVariantList());
    QVERIFY(!model.modelChecks()->findingsComplete());
    QCOMPARE(hold.counted(), 0);
    QCoreApplication::processEvents();  // what the read queued waits for the sort
    QCOMPARE(hold.counted(), 0);
    QVERIFY(!checking(model));
    hold.release();

    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, true);  // the sort
    // the check that followed it, a task of the model's own
    QTRY_VERIFY_WITH_TIMEOUT(model.modelChecks()->findingsComplete() && !model.tasks()->busy(), WAIT_MS);
    QCOMPARE(hold.counted(), 1);
    QVERIFY(model.modelChecks()->findingsComplete());
    QCOMPARE(rows_of(marks.last()), (QVariantList{0, VEHICLES - 1}));
    QCOMPARE(marks.last().at(2).value<QVector<int>>(), QVector<int>{RowMarks::FindingsRole});
    direct.sort(GVW);
    for (int row : {0, 1, VEHICLES / 2, VEHICLES - 1})
        QCOMPARE(model.marks()->get(row).value("findings"), direct.marks()->get(row).value("findings"));
    QVERIFY(!model.marks()->get(0).value("findings").toStringList().isEmpty());
}

// A correction names its row with every mark; a tick taken away names the rows with a finding
// of that check, with their findings only.
void TestMarks::each_change_names_the_rows_it_concerns()
{
    SampleCopy sample;
    TableModel model;
    QAbstractItemModelTester tester(model.marks(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model.update(sample.path("sample.swd")));
    QSignalSpy changed(model.marks(), &QAbstractItemModel::dataChanged);

    QVERIFY(model.setData(model.index(2, SPEED), "55"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(rows_of(changed.at(0)), (QVariantList{2, 2}));
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>());
    QCOMPARE(model.marks()->get(2).value("cells").toList(), QVariantList{SPEED});
    QVERIFY(model.marks()->get(2).value("corrected").toBool());
    QVERIFY(model.marks()->get(3).value("cells").toList().isEmpty());

    // A check that finds a few vehicles, in rows apart.
    const QString id = QStringLiteral("ghost-axle"), name = QStringLiteral("Ghost axle");
    std::set<int> expected;
    for (int row = 0; row < model.rowCount(); ++row)
        for (const QVariant& f : model.modelChecks()->findings(row))
            if (f.toMap()["check"] == id) expected.insert(row);
    QCOMPARE(expected.size(), size_t(5));
    QVERIFY(*expected.rbegin() - *expected.begin() > 5);
    QVERIFY(model.marks()->get(*expected.begin()).value("findings").toStringList().join("\n").contains(name + ": "));
    changed.clear();
    model.modelChecks()->setIncluded(id, false);
    QCOMPARE(announced_rows(changed), expected);
    for (const QList<QVariant>& notice : changed)
        QCOMPARE(notice.at(2).value<QVector<int>>(), QVector<int>{RowMarks::FindingsRole});
    for (int row : expected)
        QVERIFY(!model.marks()->get(row).value("findings").toStringList().join("\n").contains(name + ": "));
    changed.clear();
    model.modelChecks()->setIncluded(id, false);  // as it was: nothing to say
    QCOMPARE(changed.count(), 0);
}

// Sorting and filtering move the rows' marks with their vehicles; a division inserts a row; an
// open starts the list anew.
void TestMarks::rows_follow_the_view_and_an_open_resets()
{
    TableModel model;
    RowMarks& marks = *model.marks();
    QAbstractItemModelTester tester(&marks, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&marks, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&marks, &QAbstractItemModel::layoutChanged);
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(reset.count(), 1);
    layout.clear();
    QCOMPARE(marks.rowCount(), model.rowCount());

    QVERIFY(model.setData(model.index(0, NOTE), "checked"));
    const double vehicle = model.vehicleIdOfRow(0), divisible = model.vehicleIdOfRow(2);
    const QPersistentModelIndex followed(marks.index(0));
    model.sort(GVW);
    if (model.rowOfVehicle(vehicle) == 0) model.sort(GVW);  // descending then
    QCOMPARE(reset.count(), 1);
    QVERIFY(layout.count() > 0);
    const int row = model.rowOfVehicle(vehicle);
    QVERIFY2(row > 0, "the case needs a sort that moves the vehicle");
    QCOMPARE(followed.row(), row);
    QVERIFY(marks.data(followed, RowMarks::CorrectedRole).toBool());
    for (int r = 0; r < marks.rowCount(); ++r)
        QCOMPARE(marks.data(marks.index(r), RowMarks::CorrectedRole).toBool(), r == row);

    QVariantList limits = no_limits();
    limits[10] = "100000";  // gross weight from 100,000 t: no vehicle
    model.filter(limits, false);
    QCOMPARE(marks.rowCount(), 0);
    QVERIFY(!followed.isValid());
    model.filter(no_limits(), false);
    QCOMPARE(marks.rowCount(), model.rowCount());

    QSignalSpy inserted(&marks, &QAbstractItemModel::rowsInserted);
    const int divided = model.rowOfVehicle(divisible);
    model.setSelectedRow(divided);
    model.divideVehicle(5.0);
    QCOMPARE(inserted.count(), 1);
    QVERIFY(marks.get(divided + 1).value("divided").toBool());
    QCOMPARE(marks.rowCount(), model.rowCount());

    QVERIFY(model.update(ws.path("many_300_400.swd")));
    QCOMPARE(reset.count(), 2);
    QCOMPARE(marks.rowCount(), VEHICLES);
    QVERIFY(!marks.get(0).value("corrected").toBool());
}

// The window reads the marks of its rows while a task runs, and gets no findings then; a read
// as the task ends checks a small document at once. The marks and the checks' counts hear of the
// findings all the same, not only the read that made them.
void TestMarks::findings_read_as_a_task_ends_are_announced_once_known()
{
    SampleCopy sample;
    TableModel model;
    QVERIFY(model.update(sample.path("sample.swd")));
    TaskEnds finished(model);
    QSignalSpy found(model.modelChecks(), &ModelChecks::findingsChanged);
    Task* sorting = nullptr;
    {
        PointLatch held("sorting");
        sorting = model.tasks()->sort(GVW);
        QVERIFY(finished(sorting));
        held.wait_held();
        QVERIFY(model.marks()->get(0).value("findings").toStringList().isEmpty());
        QObject::connect(sorting, &Task::finished, &model, [&] { model.modelChecks()->findings(0); });
        held.release();
        QVERIFY(finished.wait(WAIT_MS));
    }
    QCOMPARE(finished.takeFirst().ok, true);
    found.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!found.isEmpty(), 60000);  // a bound, not a measure
    QVERIFY(model.modelChecks()->findingsComplete());
    int with_findings = 0;
    for (int row = 0; row < model.rowCount(); ++row)
        with_findings += !model.marks()->get(row).value("findings").toStringList().isEmpty();
    QVERIFY(with_findings > 0);
}

QTEST_MAIN(TestMarks)
#include "test_marks.moc"
