// Chart data binned to a grid, and vehicle identities of view rows.
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <thread>

#include "ModelImageProvider.h"
#include "app_support.h"

using namespace app_test;

namespace {

const qlonglong CAR_MS = 1620000000000, SEMI_MS = 1620086399999, BROKEN_MS = 1620118800000;
const double NONE = std::nan("");
const int VEHICLES = 300;
const int APART = 400;  // seconds: the vehicles span two days
const int WAIT_MS = 600000;

QVariantList ints(std::initializer_list<qlonglong> values)
{
    QVariantList list;
    for (qlonglong v : values) list << v;
    return list;
}

QVariantList ids(std::initializer_list<double> values)
{
    QVariantList list;
    for (double v : values) list << v;
    return list;
}

}  // namespace

class TestChartGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void grids_data();
    void grids();
    void the_data_own_extent();
    void an_edit_is_seen();
    void grids_that_cannot_be_made();
    void rows_and_identities();
    void a_cancelled_chart_read_keeps_nothing();
    void in_the_background_the_loop_turns_and_the_grid_is_the_synchronous_one();
    void chart_reads_that_do_not_start();
    void a_chart_picture_has_each_lane_at_its_cells();
    void chart_pictures_that_cannot_be_made();
    void the_pointer_finds_the_vehicle_of_its_cell();
    void axis_ranges();
    void lane_names();

private:
    Workspace many_ws;
    // Opened once: the cancel leaves it as it was, for the read after it.
    TableModel large, direct;
};

void TestChartGrid::initTestCase()
{
    const QString many = write_many(many_ws, VEHICLES, APART);
    QVERIFY(large.update(many));
    QVERIFY(direct.update(many));
}

void TestChartGrid::grids_data()
{
    QTest::addColumn<QString>("keyY");
    QTest::addColumn<QString>("lane");
    QTest::addColumn<QVariantList>("range");  // xMin, xMax, yMin, yMax
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QVariantList>("counts");
    QTest::addColumn<QVariantList>("vehicles");
    // 4 x 2 over the extent: the upper ends fall in the last cells; the first vehicle of a cell names it.
    QTest::newRow("extent") << "wim/gvw"
                            << "All" << QVariantList{NONE, NONE, NONE, NONE} << 4 << 2 << ints({1, 0, 0, 2, 0, 1, 1, 0})
                            << ids({1, 0, 0, 4, 0, 2, 3, 0});
    QTest::newRow("a range leaves points out")
        << "wim/gvw"
        << "All" << QVariantList{double(CAR_MS), double(SEMI_MS), 0.0, 35.0} << 1 << 1 << ints({2}) << ids({1});
    QTest::newRow("one lane") << "wim/gvw"
                              << "01" << QVariantList{NONE, NONE, NONE, NONE} << 2 << 2 << ints({1, 0, 0, 0})
                              << ids({4, 0, 0, 0});
    QTest::newRow("axle groups of two") << "2"
                                        << "All" << QVariantList{NONE, NONE, NONE, NONE} << 3 << 1 << ints({1, 0, 0})
                                        << ids({2, 0, 0});
    QTest::newRow("a group size no vehicle has")
        << "99999999999999999999"
        << "All" << QVariantList{0.0, 1.0, 0.0, 1.0} << 1 << 1 << ints({0}) << ids({0});
}

void TestChartGrid::grids()
{
    QFETCH(QString, keyY);
    QFETCH(QString, lane);
    QFETCH(QVariantList, range);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QVariantList, counts);
    QFETCH(QVariantList, vehicles);
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    const QVariantMap grid = model.chart()->chartGrid("wim/ts", keyY, lane, range[0].toDouble(), range[1].toDouble(),
                                                      range[2].toDouble(), range[3].toDouble(), columns, rows);
    QCOMPARE(grid["columns"].toInt(), columns);
    QCOMPARE(grid["rows"].toInt(), rows);
    QCOMPARE(grid["counts"].toList(), counts);
    QCOMPARE(grid["vehicles"].toList(), vehicles);
    qlonglong sum = 0;
    for (const QVariant& c : counts) sum += c.toLongLong();
    QCOMPARE(grid["total"].toLongLong(), sum);
    QCOMPARE(model.lastError(), QString());
}

void TestChartGrid::the_data_own_extent()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    // One side given, the other the data's; the view does not matter.
    model.sort(7);
    const QVariantMap grid =
        model.chart()->chartGrid("wim/ts", "wim/gvw", "All", NONE, double(BROKEN_MS), 0.0, NONE, 10, 10);
    QCOMPARE(grid["xMin"].toDouble(), double(CAR_MS));
    QCOMPARE(grid["xMax"].toDouble(), double(BROKEN_MS));
    QCOMPARE(grid["yMin"].toDouble(), 0.0);
    QCOMPARE(grid["yMax"].toDouble(), 38.2);
    QCOMPARE(grid["total"].toLongLong(), 5);
    QCOMPARE(grid["counts"].toList().size(), 100);
    // Each named vehicle is in its cell: the truck (30 t at TRUCK_MS) names column 3, row 7.
    QCOMPARE(grid["vehicles"].toList()[7 * 10 + 3].toDouble(), 2.0);
}

void TestChartGrid::an_edit_is_seen()
{
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(model.chart()->chartGrid("wim/ts", "wim/gvw", "All", NONE, NONE, NONE, NONE, 1, 1)["yMax"].toDouble(),
             38.2);
    QVERIFY(model.setData(model.index(0, 7), "50"));
    QCOMPARE(model.chart()->chartGrid("wim/ts", "wim/gvw", "All", NONE, NONE, NONE, NONE, 1, 1)["yMax"].toDouble(),
             50.0);
}

void TestChartGrid::grids_that_cannot_be_made()
{
    TableModel model;
    StderrCapture err;
    QCOMPARE(model.chart()->chartGrid("wim/ts", "wim/gvw", "All", NONE, NONE, NONE, NONE, 1, 1), QVariantMap());
    QCOMPARE(model.lastError(), QString("No file is open"));
    QVERIFY(model.update(fixture("week.swd")));
    for (const auto& [columns, rows] : {std::pair{0, 1}, {1, -1}, {100000, 100000}}) {
        QCOMPARE(model.chart()->chartGrid("wim/ts", "wim/gvw", "All", NONE, NONE, NONE, NONE, columns, rows),
                 QVariantMap());
        QVERIFY(model.lastError().startsWith("A chart grid needs"));
    }
    QCOMPARE(model.chart()->chartGrid("wim/ts", "wim/gvw", "All", 2.0, 1.0, NONE, NONE, 1, 1), QVariantMap());
    QCOMPARE(model.chart()->chartGrid("wim/ts", "wim/gvw", "All", 0.0, INFINITY, NONE, NONE, 1, 1), QVariantMap());
}

void TestChartGrid::rows_and_identities()
{
    TableModel model;
    QCOMPARE(model.rowOfVehicle(1), -1);
    QCOMPARE(model.vehicleIdOfRow(0), 0.0);
    QVERIFY(model.update(fixture("week.swd")));
    model.sort(7);  // gross weight: car, small, broken, truck, semi
    QCOMPARE(model.vehicleIdOfRow(0), 1.0);
    QCOMPARE(model.vehicleIdOfRow(1), 4.0);
    QCOMPARE(model.vehicleIdOfRow(4), 3.0);
    QCOMPARE(model.vehicleIdOfRow(5), 0.0);
    QCOMPARE(model.vehicleIdOfRow(-1), 0.0);
    for (int row = 0; row < model.rowCount(); ++row) QCOMPARE(model.rowOfVehicle(model.vehicleIdOfRow(row)), row);
    QVariantList limits = no_limits();
    limits[4] = "40";
    model.filter(limits, true);  // the two cars stay
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.rowOfVehicle(3), -1);
    for (double id : {0.0, 1.5, -1.0, 6.0, NONE, 1e300}) QCOMPARE(model.rowOfVehicle(id), -1);
}

void TestChartGrid::in_the_background_the_loop_turns_and_the_grid_is_the_synchronous_one()
{
    TableModel& model = large;
    TaskEnds finished(model);
    PointLatch latch("reading chart data done");
    QVERIFY(!model.chart()->chartDataKept("wim/ts", "2"));
    QVERIFY(finished(model.tasks()->chartData("wim/ts", "2", "All", NONE, NONE, NONE, NONE, 40, 30)));
    QVERIFY(model.tasks()->busy());
    QVERIFY(progress_text(model).startsWith("Reading chart data"));
    // The tree is being read: corrections and other tasks wait.
    QVERIFY(!model.setData(model.index(0, 23), "changed"));
    QVERIFY(!finished(model.tasks()->sort(7)));
    QCOMPARE(model.lastError(), QString("Wait until reading chart data is done"));
    QVERIFY(turns_while_held(latch, finished));
    // Every vehicle read, its progress shown.
    QCOMPARE(progress_text(model), QString("Reading chart data: 300 of 300 vehicles"));
    latch.release();
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, true);
    QVERIFY(finished.progressed > 0);
    QVERIFY(model.chart()->chartDataKept("wim/ts", "2"));

    // Every lane is served by that one read, and each is what a read of the points finds.
    qlonglong lanes_total = 0;
    for (const QString lane : {"All", "1", "2", "3", "4"}) {
        const QVariantMap grid = model.chart()->chartGrid("wim/ts", "2", lane, NONE, NONE, NONE, NONE, 40, 30);
        QCOMPARE(grid, direct.chart()->chartGrid("wim/ts", "2", lane, NONE, NONE, NONE, NONE, 40, 30));
        QCOMPARE(grid["total"].toLongLong(),
                 qlonglong(direct.getAllDataByKeys("wim/ts", "2", lane)[0].toList().size()));
        if (lane != "All") lanes_total += grid["total"].toLongLong();
    }
    QCOMPARE(lanes_total, qlonglong(VEHICLES));
    QVERIFY(model.chart()->chartDataKept("wim/ts", "2"));
    QVERIFY(model.setData(model.index(0, 23), "changed"));
    QVERIFY(!model.chart()->chartDataKept("wim/ts", "2"));  // an edit makes the kept points stale
}

void TestChartGrid::a_cancelled_chart_read_keeps_nothing()
{
    TableModel& model = large;
    model.sort(7);
    model.setSelectedRow(3);
    const QVariant selected = model.vehicleIdOfRow(3);
    TaskEnds finished(model);
    PointLatch latch("reading chart data");  // before the read
    QVERIFY(finished(model.tasks()->chartData("wim/ts", "wim/gvw", "1", NONE, NONE, NONE, NONE, 10, 10)));
    QVERIFY(turns_while_held(latch, finished));
    model.tasks()->cancel();
    latch.release();
    QVERIFY(finished.wait(WAIT_MS));
    QCOMPARE(finished.takeFirst().ok, false);
    QCOMPARE(model.lastError(), QString("Reading chart data cancelled"));
    QVERIFY(!model.tasks()->busy());
    QVERIFY(!model.chart()->chartDataKept("wim/ts", "wim/gvw"));
    QCOMPARE(model.rowCount(), VEHICLES);
    QCOMPARE(model.sortedColumn(), QString("wim/gvw"));
    QCOMPARE(model.getSelectedRow(), 3);
    QCOMPARE(QVariant(model.vehicleIdOfRow(3)), selected);
}

void TestChartGrid::chart_reads_that_do_not_start()
{
    StderrCapture err;
    TableModel model;
    TaskEnds finished(model);
    QVERIFY(!finished(model.tasks()->chartData("wim/ts", "wim/gvw", "All", NONE, NONE, NONE, NONE, 1, 1)));
    QCOMPARE(model.lastError(), QString("No file is open"));
    QVERIFY(!model.chart()->chartDataKept("wim/ts", "wim/gvw"));
    QVERIFY(model.update(fixture("week.swd")));
    QVERIFY(!finished(model.tasks()->chartData("wim/ts", "wim/gvw", "All", NONE, NONE, NONE, NONE, 0, 1)));
    QVERIFY(model.lastError().startsWith("A chart grid needs"));
    QVERIFY(!finished(model.tasks()->chartData("wim/ts", "wim/gvw", "All", 2.0, 1.0, NONE, NONE, 1, 1)));
    QVERIFY(!model.tasks()->busy());
}

namespace {

QVariantMap picture_request(const QVariantList& lanes, const QVariantList& colors)
{
    return {{"keyX", "wim/ts"}, {"keyY", "wim/gvw"},  {"lanes", lanes},         {"colors", colors}, {"xMin", NONE},
            {"xMax", NONE},     {"yMin", NONE},       {"yMax", NONE},           {"columns", 4},     {"rows", 2},
            {"markSize", 6},    {"shadeLane", "All"}, {"shadeColor", "#000080"}};
}

}  // namespace

// The grid of "extent" above, painted 100 pixels a cell: a mark at each non-empty cell's middle
// (the later lane over the earlier), rows from the bottom, shades only where two or more share
// a cell; painted wherever the image is asked for.
void TestChartGrid::a_chart_picture_has_each_lane_at_its_cells()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    ModelImageProvider provider(model);
    const QVariantMap answer = model.chart()->chartPicture(picture_request({"All", "01"}, {"#ff0000", "#00ff00"}));
    QCOMPARE(answer["marks"].toList(), ints({4, 1}));
    QCOMPARE(answer["points"].toList(), ints({5, 1}));
    const QString source = answer["source"].toString();
    QVERIFY(source.startsWith("image://ModelImageProvider/chart/"));
    const QString id = source.mid(int(qstrlen("image://ModelImageProvider/")));

    QImage image;
    std::thread painter([&] {
        QSize size;
        image = provider.requestImage(id, &size, QSize(400, 200)).convertToFormat(QImage::Format_ARGB32);
    });
    painter.join();
    QCOMPARE(image.size(), QSize(400, 200));
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0);
    struct Spot {
        int x, y;
        QRgb color;
    };
    for (const Spot& spot : {Spot{50, 150, green}, Spot{250, 50, red}, Spot{150, 50, red}, Spot{150, 150, 0},
                             Spot{50, 50, 0}, Spot{50, 110, 0}})
        QCOMPARE(image.pixel(spot.x, spot.y), spot.color);
    // the cell of two vehicles is shaded around its mark, over the mark too
    QVERIFY(qAbs(qAlpha(image.pixel(310, 110)) - 242) <= 1);
    QVERIFY(qAbs(qBlue(image.pixel(310, 110)) - 128) <= 2);
    QVERIFY(image.pixel(350, 150) != red);

    QSize size;
    QVERIFY(provider.requestImage("chart/999", &size, QSize(400, 200)).isNull());
    QVERIFY(provider.requestImage(id, &size, QSize()).isNull());
}

void TestChartGrid::chart_pictures_that_cannot_be_made()
{
    StderrCapture err;
    TableModel model;
    QVERIFY(model.chart()->chartPicture(picture_request({"All"}, {"#ff0000"})).isEmpty());
    QCOMPARE(model.lastError(), QString("No file is open"));
    QVERIFY(model.update(fixture("week.swd")));
    QVERIFY(model.chart()->chartPicture(picture_request({"All", "01"}, {"#ff0000"})).isEmpty());
    QCOMPARE(model.lastError(), QString("A chart picture needs one colour per lane"));
    QVERIFY(model.chart()->chartPicture(picture_request({"All"}, {"nope"})).isEmpty());
    QCOMPARE(model.lastError(), QString("Not a colour: nope"));
    QVariantMap none = picture_request({"All"}, {"#ff0000"});
    none["columns"] = 0;
    QVERIFY(model.chart()->chartPicture(none).isEmpty());
    QVERIFY(model.lastError().startsWith("A chart grid needs"));
}

// The grid of "extent" above over a plot of 400 x 200 pixels, 100 pixels a cell; rows from the
// bottom, the right and bottom edges in the last column and the first row.
void TestChartGrid::the_pointer_finds_the_vehicle_of_its_cell()
{
    TableModel model;
    QVERIFY(model.chart()->cellAt({}, 0, 0, 400, 200).isEmpty());  // no file: nothing, quietly
    QCOMPARE(model.lastError(), QString());
    QVERIFY(model.update(fixture("week.swd")));
    const QVariantMap request{{"keyX", "wim/ts"}, {"keyY", "wim/gvw"}, {"lane", "All"}, {"xMin", NONE}, {"xMax", NONE},
                              {"yMin", NONE},     {"yMax", NONE},      {"columns", 4},  {"rows", 2}};
    const QVariantMap grid = model.chart()->chartGrid("wim/ts", "wim/gvw", "All", NONE, NONE, NONE, NONE, 4, 2);
    struct Case {
        const char* what;
        double x, y;
        int column, row;  // -1: none
        qlonglong count;
        double vehicle;
    };
    const Case cases[] = {
        {"the bottom right corner", 400, 200, 3, 0, 2, 4.0},
        {"the top edge", 250, 0, 2, 1, 1, 3.0},
        {"inside a cell", 150, 50, 1, 1, 1, 2.0},
        {"an empty cell: the nearest filled one", 0, 0, 0, 0, 1, 1.0},
        {"outside the plot", 401, 100, -1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const QVariantMap hit = model.chart()->cellAt(request, c.x, c.y, 400, 200);
        if (c.column < 0) {
            QVERIFY2(hit.isEmpty(), c.what);
            continue;
        }
        QVERIFY2(hit["column"].toInt() == c.column && hit["row"].toInt() == c.row, c.what);
        QVERIFY2(hit["count"].toLongLong() == c.count && hit["vehicle"].toDouble() == c.vehicle, c.what);
        const double width = grid["xMax"].toDouble() - grid["xMin"].toDouble();
        QCOMPARE(hit["x"].toDouble(), grid["xMin"].toDouble() + (c.column + 0.5) * width / 4);
    }
    QCOMPARE(model.rowOfVehicle(model.chart()->cellAt(request, 400, 200, 400, 200)["vehicle"].toDouble()), 3);
    QCOMPARE(model.lastError(), QString());
}

void TestChartGrid::axis_ranges()
{
    TableModel model;
    auto range = [&](const QString& kind, const QVariantList& values) {
        const QVariantMap r = model.chart()->axisRange(kind, values);
        return std::pair{r["min"].toDouble(), r["max"].toDouble()};
    };
    // no file: every kind around its values
    QCOMPARE(range("gvw", {0, 20}), (std::pair{-1.0, 21.0}));
    QVERIFY(model.update(fixture("week.swd")));
    const QVariantList domains = model.getAxesDomains();
    QCOMPARE(range("time", {}), (std::pair{domains[0].toDouble(), domains[1].toDouble()}));
    QCOMPARE(range("gvw", {1000}), (std::pair{domains[2].toDouble(), domains[3].toDouble()}));
    QCOMPARE(range("temperature", {}), (std::pair{domains[4].toDouble(), domains[5].toDouble()}));
    // texts of the document are read as numbers; what is none is left out
    QCOMPARE(range("value", {"12.5", "x", 2.5, QVariant()}), (std::pair{2.0, 13.0}));
    QCOMPARE(range("value", {"-270"}), (std::pair{-283.5, -256.5}));
    QCOMPARE(model.chart()->tickStep(38.2), 5.0);
}

void TestChartGrid::lane_names()
{
    TableModel model;
    QCOMPARE(model.chart()->laneNames(false), QStringList());
    QVERIFY(model.update(fixture("week.swd")));
    // as written, in numeric order; binned, lane 01 is lane 1
    QCOMPARE(model.chart()->laneNames(false), (QStringList{"01", "1", "2", "10"}));
    QCOMPARE(model.chart()->laneNames(true), (QStringList{"1", "2", "10"}));
    QCOMPARE(model.lastError(), QString());
}

QTEST_MAIN(TestChartGrid)
#include "test_chart_grid.moc"
