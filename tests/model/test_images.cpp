// Schematic images: what the model reads for the drawing, how image ids are read, sprite sizes.
#include <QtTest>

#include "ModelImageProvider.h"
#include "app_support.h"
#include "schematic.h"

using namespace app_test;

namespace {

// The renderer's own drawing, as a pixmap image would hold it.
QImage drawing(const std::vector<double>& distances, const std::optional<std::string>& code,
               const std::vector<double>& weights_t)
{
    return QPixmap::fromImage(wimdesk::generate_vehicle_schematic(distances, code, weights_t, "", "")).toImage();
}

QImage served(ModelImageProvider& provider, const QString& id)
{
    QSize size;
    return provider.requestPixmap(id, &size, QSize()).toImage();
}

}  // namespace

class TestImages : public QObject {
    Q_OBJECT

private slots:
    void schematic_is_drawn_from_the_row_data();
    void schematic_is_drawn_from_the_row();
    void image_ids_data();
    void image_ids();
    void the_url_names_a_row_of_the_current_view();
    void undrawable_record_gives_an_empty_pixmap();
    void unusable_axle_count_gives_an_empty_pixmap_data();
    void unusable_axle_count_gives_an_empty_pixmap();
    void nothing_to_draw_without_a_file();
    void sprite_sizes_of_the_selected_vehicle_data();
    void sprite_sizes_of_the_selected_vehicle();
};

void TestImages::schematic_is_drawn_from_the_row_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("row");
    QTest::addColumn<QImage>("expected");
    // Weights in tonnes, distances in metres, the code as stored, no unit texts.
    QTest::newRow("car") << "week.swd" << 0 << drawing({2.6}, "C2", {9.81 / 9.81, 9.81 / 9.81});
    QTest::newRow("semi-trailer") << "week.swd" << 2
                                  << drawing({3.5, 6.0, 1.3, 1.3}, "H2S3",
                                             {60 / 9.81, 70 / 9.81, 80 / 9.81, 80 / 9.81, 80 / 9.81});
    QTest::newRow("no code: uncategorised") << "cold.swd" << 0 << drawing({2.6}, std::nullopt, {10 / 9.81, 10 / 9.81});
}

void TestImages::schematic_is_drawn_from_the_row()
{
    QFETCH(QString, file);
    QFETCH(int, row);
    QFETCH(QImage, expected);
    TableModel model;
    QVERIFY(model.update(fixture(file)));
    const QVariant role = model.data(model.index(row, 5), TableModel::SchemaRole);
    QVERIFY(role.canConvert<QPixmap>());
    const QPixmap pixmap = role.value<QPixmap>();
    QVERIFY(pixmap.hasAlphaChannel());
    QCOMPARE(pixmap.toImage(), expected);

    ModelImageProvider provider(model);
    QSize size;
    const QPixmap asked = provider.requestPixmap(QString::number(row), &size, QSize(10, 10));
    QCOMPARE(asked.toImage(), expected);  // the size asked for doesn't matter
    QCOMPARE(size, expected.size());
}

void TestImages::image_ids_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("3") << "3" << true;
    QTest::newRow("03") << "03" << true;
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("3a") << "3a" << false;
    QTest::newRow("03.0") << "03.0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank before") << " 3" << false;
    QTest::newRow("plus sign") << "+3" << false;
    QTest::newRow("arabic-indic three") << QString(QChar(0x0663)) << false;
    QTest::newRow("the row count") << "5" << false;
    QTest::newRow("too large for a row") << "99999999999999999999" << false;
}

void TestImages::image_ids()
{
    QFETCH(QString, id);
    QFETCH(bool, drawn);
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    ModelImageProvider provider(model);
    StderrCapture err;
    const QImage image = served(provider, id);
    QCOMPARE(err.text(), QString());
    if (drawn)  // row 3: a car of 2 x 15 kN, 2.5 m
        QCOMPARE(image, drawing({2.5}, "C2", {15 / 9.81, 15 / 9.81}));
    else
        QVERIFY(image.isNull());
}

void TestImages::the_url_names_a_row_of_the_current_view()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    ModelImageProvider provider(model);
    const QImage small_car = served(provider, "3");
    model.sort(7);  // gross weight ascending: the truck comes to row 3
    const QImage truck = served(provider, "3");
    QVERIFY(truck != small_car);
    QCOMPARE(truck, drawing({4.0, 1.3}, "H3", {98.1 / 9.81, 98.1 / 9.81, 98.1 / 9.81}));
}

void TestImages::undrawable_record_gives_an_empty_pixmap()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    ModelImageProvider provider(model);
    StderrCapture err;
    // Row 4 says three axles but stores two weights.
    QVERIFY(served(provider, "4").isNull());
    QVERIFY(!model.data(model.index(4, 0), TableModel::SchemaRole).isValid());
    QCOMPARE(err.text().count("Axle weight 3"), 2);
}

void TestImages::unusable_axle_count_gives_an_empty_pixmap_data()
{
    QTest::addColumn<QString>("count");
    QTest::newRow("no text") << "";
    QTest::newRow("not an integer") << "2.0";
    QTest::newRow("zero") << "0";
    QTest::newRow("below zero") << "-2";
    QTest::newRow("the lowest integer") << "-9223372036854775808";
}

void TestImages::unusable_axle_count_gives_an_empty_pixmap()
{
    QFETCH(QString, count);
    Workspace ws;
    QByteArray swd = read_file(ws.path("week.swd"));
    const QByteArray car_count = "<naxles>2</naxles>";
    QVERIFY(swd.contains(car_count));
    swd.replace(swd.indexOf(car_count), car_count.size(), "<naxles>" + count.toUtf8() + "</naxles>");
    QFile file(ws.path("week.swd"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(swd);
    file.close();

    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    ModelImageProvider provider(model);
    StderrCapture err;
    QVERIFY(served(provider, "0").isNull());
    QVERIFY(!model.data(model.index(0, 0), TableModel::SchemaRole).isValid());
    QVERIFY(!err.text().isEmpty());
}

void TestImages::nothing_to_draw_without_a_file()
{
    TableModel model;
    ModelImageProvider provider(model);
    StderrCapture err;
    QVERIFY(served(provider, "0").isNull());
    QCOMPARE(err.text(), QString());
}

void TestImages::sprite_sizes_of_the_selected_vehicle_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("head");
    QTest::addColumn<int>("wheel");
    // Test sprites: heavy head 75 wide, car head 60, heavy wheel 24, car wheel 20, uncategorised 32.
    QTest::newRow("no selection: no code") << -1 << 37 << 32;
    QTest::newRow("car") << 0 << 30 << 20;
    QTest::newRow("heavy vehicle") << 1 << 37 << 24;
    QTest::newRow("vehicle without a code") << 4 << 37 << 32;
}

void TestImages::sprite_sizes_of_the_selected_vehicle()
{
    QFETCH(int, selected);
    QFETCH(int, head);
    QFETCH(int, wheel);
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    model.setSelectedRow(selected);
    QCOMPARE(model.getHeadsize(), head);
    QCOMPARE(model.getWheelsize(), wheel);
}

QTEST_MAIN(TestImages)
#include "test_images.moc"
