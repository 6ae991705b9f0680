// Persistent indexes across sorting and filtering: each follows its vehicle.
#include <QPersistentModelIndex>
#include <QtTest>

#include "app_support.h"

using namespace app_test;

class TestViewChange : public QObject {
    Q_OBJECT

private slots:
    void indexes_follow_their_vehicles();
};

void TestViewChange::indexes_follow_their_vehicles()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    const QString small_car = "2021-05-04-08-15-00-000";  // vehicle 4 of 5, class 10

    QPersistentModelIndex index(model.index(3, 0));
    QCOMPARE(index.data().toString(), small_car);
    QCOMPARE(model.sort(0), 0);  // ascending time keeps the order
    model.sort(0);               // descending
    QCOMPARE(index.row(), 1);
    QCOMPARE(index.data().toString(), small_car);

    QVariantList limits = no_limits();
    limits[4] = "40";
    model.filter(limits, true);  // the two cars, newest first
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(index.row(), 0);
    QPersistentModelIndex other(model.index(1, 0));

    // The view grows again: the vehicles' new rows lie beyond the old row count.
    model.filter(no_limits(), false);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(index.row(), 1);
    QCOMPARE(index.data().toString(), small_car);
    QCOMPARE(other.row(), 4);
    QCOMPARE(other.data().toString(), QString("2021-05-03-00-00-00-000"));

    // A vehicle the filter hides takes its index with it.
    limits[4] = "";
    limits[2] = "2";  // lane 2 and up as text: 2 only
    model.filter(limits, false);
    QVERIFY(!index.isValid());
}

QTEST_MAIN(TestViewChange)
#include "test_view_change.moc"
