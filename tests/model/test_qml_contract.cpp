// The model as the scene sees it: calls from QML by name, the values QML receives, the property
// binding, the image provider's URLs, and the failure convention of every invokable.
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtTest>

#include "ModelImageProvider.h"
#include "app_support.h"
#include "body_layout.h"
#include "schematic.h"

using namespace app_test;

namespace {

// Runs JavaScript against the context property and gives the result as JSON text.
QString run(QQmlEngine& engine, const QString& code)
{
    QQmlExpression expression(
        engine.rootContext(), nullptr,
        QStringLiteral("(function() { var r = (function() { %1 })(); return String(JSON.stringify(r)); })()")
            .arg(code));
    const QVariant result = expression.evaluate();
    if (expression.hasError()) return "error: " + expression.error().toString();
    return result.toString();
}

const QString EMPTY_LIMITS = QStringLiteral("['', '', '', '', '', '', '', '', '', '', '', '', '', '']");

}  // namespace

class TestQmlContract : public QObject {
    Q_OBJECT

private slots:
    // Windows of this test draw with the software renderer, as on a machine without a GPU.
    void initTestCase() { QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software); }
    void invokables_answer_qml_data();
    void invokables_answer_qml();
    void selected_row_binds();
    void image_urls_serve_rows();
    void failures_give_defaults_silently_data();
    void failures_give_defaults_silently();
};

void TestQmlContract::invokables_answer_qml_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("json");
    QTest::newRow("rowCount without arguments") << "return TableModel.rowCount();"
                                                << "5";
    QTest::newRow("columnCount") << "return TableModel.columnCount();"
                                 << "24";
    QTest::newRow("constants shared with the scene")
        << "return [TableModel.columnTotal, TableModel.columnCount(), TableModel.pixelPerMeter];"
        << QStringLiteral("[24,24,%1]").arg(wimdesk::PIXEL_PER_METER);
    QTest::newRow("dataLoaded") << "return TableModel.dataLoaded();"
                                << "true";
    QTest::newRow("columnWidthProvider")
        << "return [0, 1, 4, 7, 23].map(function(c) { return TableModel.columnWidthProvider(c); });"
        << "[150,40,40,60,600]";
    QTest::newRow("sort by a column alone returns the row")
        << "TableModel.selectedRow = 2; return [TableModel.sort(7), TableModel.sortedColumn()];"
        << "[4,\"wim/gvw\"]";
    QTest::newRow("filter takes a list of texts")
        << "var f = " + EMPTY_LIMITS + "; f[8] = '3'; return [TableModel.filter(f, false), TableModel.rowCount()];"
        << "[0,3]";
    QTest::newRow("filter takes numbers too")
        << "var f = " + EMPTY_LIMITS + "; f[8] = 3; return [TableModel.filter(f, true), TableModel.rowCount()];"
        << "[0,2]";
    QTest::newRow("getDataBykey") << "TableModel.setSelectedRow(1); return TableModel.getDataBykey('wim/gvw');"
                                  << "\"30.00\"";
    QTest::newRow("chart points: numbers and texts")
        << "var p = TableModel.getAllDataByKeys('wim/ts', 'wim/gvw', '1'); return [typeof p[0][0], p[0][0], p[1][1], "
           "Number(p[1][1])];"
        << "[\"number\",1620000000000,\"38.2\",38.2]";
    QTest::newRow("axis ranges") << "return TableModel.getAxesDomains();"
                                 << "[1620000000000,1620116100000,0,49,-6,13]";
    QTest::newRow("recording days") << "return TableModel.getAllUniqueDates();"
                                    << "[\"2021-05-03-00-00-00-000\",\"2021-05-04-00-00-00-000\"]";
    QTest::newRow("axle distances and length")
        << "TableModel.selectedRow = 2; return [TableModel.getAxleDistances(), TableModel.getVehicleLength()];"
        << "[[3.5,6,1.3,1.3],12.100000000000001]";
    QTest::newRow("divide the selected vehicle")
        << "TableModel.selectedRow = 2; TableModel.divideVehicle(5.0); return TableModel.rowCount();"
        << "6";
    QTest::newRow("sprite sizes")
        << "TableModel.selectedRow = 0; return [TableModel.getHeadsize(), TableModel.getWheelsize()];"
        << "[30,20]";
}

void TestQmlContract::invokables_answer_qml()
{
    QFETCH(QString, code);
    QFETCH(QString, json);
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("TableModel", &model);
    QCOMPARE(run(engine, code), json);
}

void TestQmlContract::selected_row_binds()
{
    TableModel model;
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("TableModel", &model);
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.15\nQtObject { property int row: TableModel.selectedRow }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("row").toInt(), -1);
    QVERIFY(model.update(fixture("week.swd")));
    model.setSelectedRow(2);
    QCOMPARE(object->property("row").toInt(), 2);
    model.sort(7);
    QCOMPARE(object->property("row").toInt(), 4);
}

void TestQmlContract::image_urls_serve_rows()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("TableModel", &model);
    engine.addImageProvider("ModelImageProvider", new ModelImageProvider(model));
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\nImage { cache: false; source: \"image://ModelImageProvider/2\" }", QUrl());
    std::unique_ptr<QObject> image(component.create());
    QVERIFY2(image, qPrintable(component.errorString()));
    QTRY_COMPARE(image->property("status").toInt(), 1);  // Image.Ready
    // Row 2 of the file, drawn by the renderer itself, not through the model.
    const QImage drawing = wimdesk::generate_vehicle_schematic(
        {3.5, 6.0, 1.3, 1.3}, std::string("H2S3"),
        std::vector<double>{60 / 9.81, 70 / 9.81, 80 / 9.81, 80 / 9.81, 80 / 9.81}, "", "");
    QCOMPARE(image->property("implicitWidth").toInt(), drawing.width());
    QCOMPARE(image->property("implicitHeight").toInt(), drawing.height());

    // What the scene shows: the item in a window of the software renderer, grabbed pixel for
    // pixel, is the drawing.
    QQuickWindow window;
    auto* item = qobject_cast<QQuickItem*>(image.get());
    QVERIFY(item);
    item->setParentItem(window.contentItem());
    window.resize(drawing.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSharedPointer<QQuickItemGrabResult> grab = window.contentItem()->grabToImage();
    QVERIFY(grab);
    QSignalSpy grabbed(grab.data(), &QQuickItemGrabResult::ready);
    QVERIFY(grabbed.wait(10000));
    const QImage shown = grab->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shown.size(), drawing.size());
    QVERIFY(shown == drawing.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// Without a file every invokable fails by one convention: its message on the error output, no
// notice, and the default of its result type.
void TestQmlContract::failures_give_defaults_silently_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("json");
    QTest::newRow("save") << "return TableModel.save();"
                          << "false";
    QTest::newRow("save_as") << "return TableModel.save_as('/tmp/never-written.swd', false);"
                             << "false";
    QTest::newRow("getDataBykey") << "return TableModel.getDataBykey('wim/ts');"
                                  << "\"\"";
    QTest::newRow("columnWidthProvider 24") << "return TableModel.columnWidthProvider(24);"
                                            << "0";
    QTest::newRow("columnWidthProvider -1") << "return TableModel.columnWidthProvider(-1);"
                                            << "0";
    QTest::newRow("sort") << "return TableModel.sort(7);"
                          << "0";
    QTest::newRow("sortedColumn") << "return TableModel.sortedColumn();"
                                  << "\"\"";
    QTest::newRow("filter") << "return TableModel.filter(" + EMPTY_LIMITS + ", false);"
                            << "0";
    QTest::newRow("getAllDataByKeys") << "return TableModel.getAllDataByKeys('wim/ts', 'wim/gvw', 'All');"
                                      << "[]";
    QTest::newRow("getAxesDomains") << "return TableModel.getAxesDomains();"
                                    << "[]";
    QTest::newRow("getAllUniqueDates") << "return TableModel.getAllUniqueDates();"
                                       << "[]";
    QTest::newRow("getAxleDistances") << "return TableModel.getAxleDistances();"
                                      << "[]";
    QTest::newRow("getVehicleLength") << "return TableModel.getVehicleLength();"
                                      << "0";
    QTest::newRow("deleteAxle") << "return TableModel.deleteAxle(0);"
                                << "undefined";
    QTest::newRow("splitAxle") << "return TableModel.splitAxle(0);"
                               << "undefined";
    QTest::newRow("addAxle") << "return TableModel.addAxle(1.0);"
                             << "undefined";
    QTest::newRow("divideVehicle") << "return TableModel.divideVehicle(5.0);"
                                   << "undefined";
    QTest::newRow("getHeadsize") << "return TableModel.getHeadsize();"
                                 << "0";
    QTest::newRow("getWheelsize") << "return TableModel.getWheelsize();"
                                  << "0";
}

void TestQmlContract::failures_give_defaults_silently()
{
    QFETCH(QString, code);
    QFETCH(QString, json);
    TableModel model;
    model.setSelectedRow(0);
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("TableModel", &model);
    Notices notices(model);
    StderrCapture err;
    QCOMPARE(run(engine, code), json);
    QVERIFY2(!err.text().trimmed().isEmpty(), "the failure's message belongs on the error output");
    QCOMPARE(notices.take(), QStringList());
    QCOMPARE(model.getSelectedRow(), 0);
    QVERIFY(!model.dataLoaded());
    QVERIFY(!QFile::exists("/tmp/never-written.swd"));
}

QTEST_MAIN(TestQmlContract)
#include "test_qml_contract.moc"
