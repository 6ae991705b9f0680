// Chart data: points, axis ranges and recording days over the whole document.
#include <QtTest>

#include "app_support.h"

using namespace app_test;

namespace {

const qlonglong CAR_MS = 1620000000000, TRUCK_MS = 1620045296500, SEMI_MS = 1620086399999, SMALL_MS = 1620116100000,
                BROKEN_MS = 1620118800000;

}  // namespace

class TestCharts : public QObject {
    Q_OBJECT

private slots:
    void points_of_two_quantities();
    void lanes_data();
    void lanes();
    void points_of_axle_groups();
    void charts_ignore_the_view();
    void axis_ranges();
    void axis_ranges_need_a_real_temperature();
    void recording_days();
};

void TestCharts::points_of_two_quantities()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    const QVariantList points = model.getAllDataByKeys("wim/ts", "wim/gvw", "All");
    QCOMPARE(points.size(), 2);
    const QVariantList xs = points[0].toList(), ys = points[1].toList();
    // Milliseconds as numbers, tonnes as the number text the document gives.
    QCOMPARE(xs, QVariantList({CAR_MS, TRUCK_MS, SEMI_MS, SMALL_MS, BROKEN_MS}));
    for (const QVariant& x : xs) QCOMPARE(x.userType(), int(QMetaType::LongLong));
    QCOMPARE(ys, QVariantList({"2.0", "30.0", "38.2", "3.058103975535168", "4.077471967380224"}));
    for (const QVariant& y : ys) QCOMPARE(y.userType(), int(QMetaType::QString));
}

void TestCharts::lanes_data()
{
    QTest::addColumn<QString>("lane");
    QTest::addColumn<QVariantList>("xs");
    QTest::newRow("All") << "All" << QVariantList{CAR_MS, TRUCK_MS, SEMI_MS, SMALL_MS, BROKEN_MS};
    QTest::newRow("1 is not 01") << "1" << QVariantList{CAR_MS, SEMI_MS};
    QTest::newRow("01") << "01" << QVariantList{SMALL_MS};
    QTest::newRow("all is not the word All") << "all" << QVariantList{};
    QTest::newRow("a lane nobody used") << "7" << QVariantList{};
}

void TestCharts::lanes()
{
    QFETCH(QString, lane);
    QFETCH(QVariantList, xs);
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    const QVariantList points = model.getAllDataByKeys("wim/ts", "wim/v", lane);
    QCOMPARE(points.size(), 2);
    QCOMPARE(points[0].toList(), xs);
    QCOMPARE(points[1].toList().size(), xs.size());
}

void TestCharts::points_of_axle_groups()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    // Only the truck (groups 1 and 2) has a group of two axles; the semi-trailer's are 1, 1, 3.
    QVariantList points = model.getAllDataByKeys("wim/ts", "2", "All");
    QCOMPARE(points, QVariantList({QVariantList{TRUCK_MS}, QVariantList{98.1 / 9.81 + 98.1 / 9.81}}));
    QCOMPARE(points[1].toList()[0].userType(), int(QMetaType::Double));
    points = model.getAllDataByKeys("wim/gvw", "3", "1");
    QCOMPARE(points, QVariantList({QVariantList{"38.2"}, QVariantList{80 / 9.81 + 80 / 9.81 + 80 / 9.81}}));
    QCOMPARE(model.getAllDataByKeys("wim/ts", "4", "All"), QVariantList({QVariantList{}, QVariantList{}}));
}

void TestCharts::charts_ignore_the_view()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    const QVariantList points = model.getAllDataByKeys("wim/ts", "wim/gvw", "All");
    const QVariantList domains = model.getAxesDomains();
    const QVariantList days = model.getAllUniqueDates();
    QVariantList limits = no_limits();
    limits[4] = "40";
    model.filter(limits, true);  // all but class 40 and up: the two cars
    model.sort(7);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.getAllDataByKeys("wim/ts", "wim/gvw", "All"), points);
    QCOMPARE(model.getAxesDomains(), domains);
    QCOMPARE(model.getAllUniqueDates(), days);
}

void TestCharts::axis_ranges()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    // The broken record has no temperature and is left out; -273 counts for the upper end only.
    const QVariantList domains = model.getAxesDomains();
    QCOMPARE(domains.size(), 6);
    QCOMPARE(domains[0].toLongLong(), CAR_MS);
    QCOMPARE(domains[1].toLongLong(), SMALL_MS);
    QCOMPARE(domains[2].toDouble(), 0.0);
    QCOMPARE(domains[3].toDouble(), 49.0);  // 38.2 t
    QCOMPARE(domains[4].toDouble(), -6.0);  // -5.5 °C
    QCOMPARE(domains[5].toDouble(), 13.0);  // 12.2 °C
}

void TestCharts::axis_ranges_need_a_real_temperature()
{
    TableModel model;
    QVERIFY(model.update(fixture("cold.swd")));
    Notices notices(model);
    StderrCapture err;
    QCOMPARE(model.getAxesDomains(), QVariantList());
    QVERIFY(!err.text().isEmpty());
    QCOMPARE(notices.take(), QStringList());
}

void TestCharts::recording_days()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    QCOMPARE(model.getAllUniqueDates(), QVariantList({"2021-05-03-00-00-00-000", "2021-05-04-00-00-00-000"}));
    QVERIFY(model.update(fixture("limits.swd")));
    QCOMPARE(model.getAllUniqueDates(), QVariantList({"2021-06-01-00-00-00-000"}));
    // A day text is a valid time limit.
    QVariantList limits = no_limits();
    limits[0] = model.getAllUniqueDates()[0];
    model.filter(limits, false);
    QCOMPARE(model.rowCount(), 4);
}

QTEST_MAIN(TestCharts)
#include "test_charts.moc"
