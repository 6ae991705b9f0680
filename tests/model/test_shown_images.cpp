// The drawing as the scene shows it: image://ModelImageProvider/shown/<zoom>/<row>, the row's
// schematic drawn zoom times its size with its text at that size, beside the bare row number.
#include <QtTest>

#include "ModelImageProvider.h"
#include "app_support.h"
#include "shown_schematic.h"

using namespace app_test;

class TestShownImages : public QObject {
    Q_OBJECT

private slots:
    void shown_ids_data();
    void shown_ids();
    void follows_the_view_and_fails_as_the_drawing();
};

void TestShownImages::shown_ids_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("zoom");  // 0: no picture
    QTest::newRow("own size") << "shown/1/3" << 1;
    QTest::newRow("twice") << "shown/2/3" << 2;
    QTest::newRow("the largest zoom") << QString("shown/%1/3").arg(wimdesk::MAX_SHOWN_ZOOM) << wimdesk::MAX_SHOWN_ZOOM;
    QTest::newRow("leading zeros") << "shown/02/03" << 2;
    QTest::newRow("zoom 0") << "shown/0/3" << 0;
    QTest::newRow("past the largest zoom") << QString("shown/%1/3").arg(wimdesk::MAX_SHOWN_ZOOM + 1) << 0;
    QTest::newRow("the row count") << "shown/2/5" << 0;
    QTest::newRow("a sign") << "shown/2/-1" << 0;
    QTest::newRow("no row") << "shown/2" << 0;
    QTest::newRow("empty zoom") << "shown//3" << 0;
    QTest::newRow("a part too many") << "shown/2/3/4" << 0;
    QTest::newRow("not a number") << "shown/x/3" << 0;
}

void TestShownImages::shown_ids()
{
    QFETCH(QString, id);
    QFETCH(int, zoom);
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    ModelImageProvider provider(model);
    StderrCapture err;
    QSize size;
    const QImage image = provider.requestImage(id, &size, QSize());
    QCOMPARE(err.text(), QString());
    QCOMPARE(size, image.size());
    if (zoom == 0) {
        QVERIFY(image.isNull());
        return;
    }
    // row 3: a car of 2 x 15 kN, 2.5 m
    QCOMPARE(image, wimdesk::generate_shown_schematic({2.5}, "C2", std::vector<double>{15 / 9.81, 15 / 9.81}, zoom));
    const QImage own = provider.requestPixmap("3", nullptr, QSize()).toImage();
    QCOMPARE(image.size(), own.size() * zoom);
}

void TestShownImages::follows_the_view_and_fails_as_the_drawing()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    ModelImageProvider provider(model);
    const QImage small_car = provider.requestImage("shown/2/3", nullptr, QSize());
    model.sort(7);  // gross weight ascending: the truck comes to row 3
    QCOMPARE(provider.requestImage("shown/2/3", nullptr, QSize()),
             wimdesk::generate_shown_schematic({4.0, 1.3}, "H3",
                                               std::vector<double>{98.1 / 9.81, 98.1 / 9.81, 98.1 / 9.81}, 2));
    QVERIFY(provider.requestImage("shown/2/3", nullptr, QSize()) != small_car);

    // Row 4 says three axles but stores two weights: no picture, the cause on the error output.
    TableModel fresh;
    QVERIFY(fresh.update(fixture("week.swd")));
    ModelImageProvider fresh_provider(fresh);
    StderrCapture err;
    QVERIFY(fresh_provider.requestImage("shown/2/4", nullptr, QSize()).isNull());
    QVERIFY(err.text().contains("Axle weight 3"));

    TableModel empty;
    ModelImageProvider nothing(empty);
    QVERIFY(nothing.requestImage("shown/1/0", nullptr, QSize()).isNull());
}

QTEST_MAIN(TestShownImages)
#include "test_shown_images.moc"
