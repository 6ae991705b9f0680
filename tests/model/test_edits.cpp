// Cell edits and axle edits: what is stored, which row is announced, and that refusals stay silent.
#include <QtTest>

#include "app_support.h"

using namespace app_test;

namespace {

const QString SEMI = "2021-05-03-23-59-59-999", SMALL = "2021-05-04-08-15-00-000";
const int TIME = 0, LANE = 1, CLS = 2, SPEED = 3, AX = 4, GRP = 5, RCS = 6, GVW = 7, W1 = 8, A1 = 16, NOTE = 23;

}  // namespace

class TestEdits : public QObject {
    Q_OBJECT

private slots:
    void weight_edit_stores_kN_for_the_whole_group();
    void edit_announces_the_edited_row();
    void refused_cell_edits_data();
    void refused_cell_edits();
    void unreadable_cell_values_data();
    void unreadable_cell_values();
    void readable_values_export();
    void axle_distances_data();
    void axle_distances();
    void axle_edits_announce_the_selected_row_data();
    void axle_edits_announce_the_selected_row();
    void refused_axle_edits_data();
    void refused_axle_edits();
    void division_inserts_the_rear_part_below();
};

void TestEdits::weight_edit_stores_kN_for_the_whole_group()
{
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    Notices notices(model);
    // The truck's second and third axles form one group.
    QVERIFY(model.setData(model.index(1, W1 + 1), "10.00", Qt::EditRole));
    QCOMPARE(notices.take(), QStringList({"dataChanged 1,0 1,23 [0]"}));
    QVERIFY(model.save());
    const QByteArray saved = read_file(ws.path("week.swd"));
    QVERIFY(saved.contains("<acws><w>98.1</w><w>98.10000000000001</w><w>98.10000000000001</w></acws>"));

    // The semi-trailer's last three axles form one group; its gross weight follows.
    QCOMPARE(cell(model, 2, GVW), QString("38.20"));
    QVERIFY(model.setData(model.index(2, W1 + 2), "10"));
    QCOMPARE(cell(model, 2, W1 + 4), QString("10.00"));
    QCOMPARE(cell(model, 2, GVW), QString("43.25"));
}

void TestEdits::edit_announces_the_edited_row()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    model.setSelectedRow(0);
    Notices notices(model);
    QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(2, NOTE), "checked"));
    QCOMPARE(notices.take(), QStringList({"dataChanged 2,0 2,23 [0]"}));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].value<QModelIndex>(), model.index(2, 0));
    QCOMPARE(spy[0][1].value<QModelIndex>(), model.index(2, 23));
    QCOMPARE(spy[0][2].value<QVector<int>>(), QVector<int>());
    QCOMPARE(cell(model, 2, NOTE), QString("checked"));
    QCOMPARE(cell(model, 2, NOTE, Qt::EditRole), QString("checked"));
}

void TestEdits::refused_cell_edits_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("message");
    QTest::newRow("display role") << 1 << W1 << "12" << int(Qt::DisplayRole) << false;
    QTest::newRow("schema role") << 1 << NOTE << "x" << TableModel::SchemaRole << false;
    QTest::newRow("weight that is no number") << 1 << W1 << "heavy" << int(Qt::EditRole) << true;
    QTest::newRow("fifth weight of three axles") << 1 << W1 + 4 << "5" << int(Qt::EditRole) << true;
    QTest::newRow("note of a vehicle without one") << 3 << NOTE << "x" << int(Qt::EditRole) << true;
    QTest::newRow("speed that is no number") << 1 << 3 << "fast" << int(Qt::EditRole) << true;
}

void TestEdits::refused_cell_edits()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(int, role);
    QFETCH(bool, message);
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QVERIFY(model.save());  // the saved form of the untouched document
    const QByteArray before = read_file(ws.path("week.swd"));
    const QString shown = cell(model, row, column);
    Notices notices(model);
    StderrCapture err;
    QVERIFY(!model.setData(model.index(row, column), value, role));
    QCOMPARE(!err.text().isEmpty(), message);
    QCOMPARE(notices.take(), QStringList());
    QCOMPARE(cell(model, row, column), shown);
    QVERIFY(model.save());
    QCOMPARE(read_file(ws.path("week.swd")), before);
}

// What the file's readers (the next opening, the checks, swdtool) could not read back is refused
// by the cell, naming the cell and the value; the document's own edit would store it.
void TestEdits::unreadable_cell_values_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("time that is a word") << 0 << TIME << "hello"
                                         << "Time cannot hold 'hello': it is not a record time";
    QTest::newRow("time without text") << 0 << TIME << ""
                                       << "Time cannot hold '': it is not a record time";
    QTest::newRow("time in month 13") << 0 << TIME << "2021-13-03-00-00-00-000"
                                      << "Time cannot hold '2021-13-03-00-00-00-000'";
    QTest::newRow("lane of letters") << 0 << LANE << "abc"
                                     << "Ln cannot hold 'abc': it is not a whole number";
    QTest::newRow("lane without text") << 0 << LANE << ""
                                       << "Ln cannot hold '': it is not a whole number";
    QTest::newRow("half a lane") << 0 << LANE << "1.5"
                                 << "Ln cannot hold '1.5'";
    QTest::newRow("class of letters") << 0 << CLS << "car"
                                      << "Cls cannot hold 'car'";
    QTest::newRow("axle count in words") << 0 << AX << "two"
                                         << "Ax cannot hold 'two'";
    QTest::newRow("groups with a letter past F") << 1 << GRP << "1G"
                                                 << "GRP cannot hold '1G': axle group string";
    QTest::newRow("group of no axles") << 1 << GRP << "102"
                                       << "GRP cannot hold '102': axle group string";
    QTest::newRow("groups of more axles than weights") << 1 << GRP << "1111"
                                                       << "GRP cannot hold '1111'";
    QTest::newRow("groups without text") << 1 << GRP << ""
                                         << "GRP cannot hold ''";
    QTest::newRow("speed without text") << 0 << SPEED << ""
                                        << "Spd cannot hold '': it is not a number";
    QTest::newRow("RCS without text") << 0 << RCS << ""
                                      << "RCS cannot hold '': it is not a number";
    QTest::newRow("gross weight without text") << 0 << GVW << ""
                                               << "GVW cannot hold '': it is not a number";
    QTest::newRow("weight that is a word") << 1 << W1 << "heavy"
                                           << "W1 cannot hold 'heavy': it is not a number";
    QTest::newRow("distance that is a word") << 1 << A1 << "far"
                                             << "A1 cannot hold 'far': it is not a number";
    QTest::newRow("note with a control character") << 0 << NOTE << QString("a") + QChar(1) + "b"
                                                   << "Note cannot hold 'a\\x01b'";
}

void TestEdits::unreadable_cell_values()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QVERIFY(model.save());  // the saved form of the untouched document
    const QByteArray before = read_file(ws.path("week.swd"));
    const QString shown = cell(model, row, column);
    Notices notices(model);
    StderrCapture err;
    QVERIFY(!model.setData(model.index(row, column), value));
    QVERIFY2(model.lastError().startsWith(message), qPrintable(model.lastError()));
    QVERIFY(!model.lastErrorDetail().isEmpty());
    QVERIFY(err.text().contains(model.lastError()));
    QCOMPARE(notices.take(), QStringList());
    QCOMPARE(cell(model, row, column), shown);
    QCOMPARE(model.history()->historyPosition(), 0);
    QVERIFY(model.save());
    QCOMPARE(read_file(ws.path("week.swd")), before);
}

// Values each reader takes are stored as typed, the others are refused, and swdtool reads the
// saved file whole.
void TestEdits::readable_values_export()
{
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    const struct {
        int row, column;
        const char* value;
    } edits[] = {{0, TIME, "2021-05-03-00-00-01-5"},
                 {0, LANE, " 3 "},
                 {0, CLS, "11"},
                 {0, AX, "2"},
                 {0, GRP, "2"},
                 {0, SPEED, "90"},
                 {0, RCS, "1.25"},
                 {0, GVW, "2"},
                 {1, GRP, "111"},
                 {1, A1, "4.5"},
                 {0, NOTE, "tab\there, line\nthere"},
                 {2, NOTE, ""},
                 {1, TIME, "2021-05-03-12-34-56-123456"}};
    for (const auto& e : edits)
        QVERIFY2(model.setData(model.index(e.row, e.column), QString::fromUtf8(e.value)),
                 qPrintable(QString("%1: %2").arg(e.value, model.lastError())));
    {
        StderrCapture err;
        QVERIFY(!model.setData(model.index(3, TIME), "hello"));
        QVERIFY(!model.setData(model.index(3, LANE), "abc"));
    }
    QVERIFY(model.save());
    TableModel reopened;
    QVERIFY2(reopened.update(ws.path("week.swd")), qPrintable(reopened.lastError()));
    QCOMPARE(cell(reopened, 0, LANE), QString(" 3 "));
    QProcess tool;
    tool.start(QStringLiteral(WIMDESK_SWDTOOL), {"export", ws.path("week.swd"), "-o", ws.path("week.csv")});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    QVERIFY(read_file(ws.path("week.csv")).contains("2021-05-03-00-00-01-500"));
}

void TestEdits::axle_distances_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariantList>("distances");
    QTest::addColumn<double>("length");  // 0 with a failure message
    QTest::newRow("five axles") << 2 << QVariantList{3.5, 6.0, 1.3, 1.3} << 3.5 + 6.0 + 1.3 + 1.3;
    QTest::newRow("two axles") << 0 << QVariantList{2.6} << 2.6;
    QTest::newRow("three axles, one distance stored") << 4 << QVariantList{2.8, QVariant()} << 0.0;
    QTest::newRow("no selection") << -1 << QVariantList{} << 0.0;
}

void TestEdits::axle_distances()
{
    QFETCH(int, row);
    QFETCH(QVariantList, distances);
    QFETCH(double, length);
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    model.setSelectedRow(row);
    Notices notices(model);
    StderrCapture err;
    QCOMPARE(model.getAxleDistances(), distances);
    QCOMPARE(model.getVehicleLength(), length);
    QCOMPARE(err.text().isEmpty(), length != 0.0);
    QCOMPARE(notices.take(), QStringList());
}

void TestEdits::axle_edits_announce_the_selected_row_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<double>("argument");
    QTest::addColumn<QString>("axles");
    QTest::addColumn<QString>("gvw");
    QTest::newRow("delete the last axle") << "deleteAxle" << 4.0 << "4"
                                          << "29.56";
    QTest::newRow("split the first axle") << "splitAxle" << 0.0 << "6"
                                          << "37.72";
    QTest::newRow("add an axle behind") << "addAxle" << 20.0 << "6"
                                        << "47.72";
}

void TestEdits::axle_edits_announce_the_selected_row()
{
    QFETCH(QString, operation);
    QFETCH(double, argument);
    QFETCH(QString, axles);
    QFETCH(QString, gvw);
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    model.setSelectedRow(2);
    Notices notices(model);
    StderrCapture err;
    if (operation == "deleteAxle") model.deleteAxle(int(argument));
    if (operation == "splitAxle") model.splitAxle(int(argument));
    if (operation == "addAxle") model.addAxle(argument);
    QCOMPARE(err.text(), QString());
    QCOMPARE(notices.take(), QStringList({"dataChanged 2,0 2,23 [0]"}));
    QCOMPARE(cell(model, 2, AX), axles);
    QCOMPARE(cell(model, 2, GVW), gvw);  // the sum of the new weights
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.getSelectedRow(), 2);
}

void TestEdits::refused_axle_edits_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<double>("argument");
    QTest::addColumn<QString>("message");
    QTest::newRow("delete on two axles") << 0 << "deleteAxle" << 0.0 << "Cannot remove that axle";
    QTest::newRow("split leaving 0.625 m") << 2 << "splitAxle" << 3.0 << "Cannot split this axle";
    QTest::newRow("add on an existing axle") << 2 << "addAxle" << 3.5 << "Axle too close";
    QTest::newRow("divide behind the first axle") << 2 << "divideVehicle" << 2.0 << "Cannot divide vehicle here";
    QTest::newRow("divide before the last axle") << 2 << "divideVehicle" << 11.0 << "Cannot divide vehicle here";
    QTest::newRow("delete without a selection") << -1 << "deleteAxle" << 0.0 << "";
    QTest::newRow("split past the view") << 5 << "splitAxle" << 0.0 << "";
    QTest::newRow("add without a selection") << -1 << "addAxle" << 1.0 << "";
    QTest::newRow("divide without a selection") << -1 << "divideVehicle" << 5.0 << "";
}

void TestEdits::refused_axle_edits()
{
    QFETCH(int, selected);
    QFETCH(QString, operation);
    QFETCH(double, argument);
    QFETCH(QString, message);
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QVERIFY(model.save());
    const QByteArray before = read_file(ws.path("week.swd"));
    model.setSelectedRow(selected);
    Notices notices(model);
    StderrCapture err;
    if (operation == "deleteAxle") model.deleteAxle(int(argument));
    if (operation == "splitAxle") model.splitAxle(int(argument));
    if (operation == "addAxle") model.addAxle(argument);
    if (operation == "divideVehicle") model.divideVehicle(argument);
    const QString output = err.text();
    QVERIFY2(!output.isEmpty(), "the refusal belongs on the error output");
    QVERIFY2(output.contains(message), qPrintable(output));
    QCOMPARE(notices.take(), QStringList());
    QCOMPARE(model.rowCount(), 5);
    QVERIFY(model.save());
    QCOMPARE(read_file(ws.path("week.swd")), before);
}

void TestEdits::division_inserts_the_rear_part_below()
{
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    model.setSelectedRow(2);  // the semi-trailer: axles at 0, 3.5, 9.5, 10.8 and 12.1 m
    Notices notices(model);
    model.divideVehicle(5.0);
    QCOMPARE(notices.take(),
             QStringList({"rowsAboutToBeInserted 3 3", "rowsInserted 3 3", "dataChanged 2,0 2,23 [0]"}));
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(model.getSelectedRow(), 2);
    QCOMPARE(cell(model, 2, AX), QString("2"));
    QCOMPARE(cell(model, 3, AX), QString("3"));
    QCOMPARE(cell(model, 2, 0), SEMI);
    QCOMPARE(cell(model, 3, 0), SEMI);
    QCOMPARE(cell(model, 4, 0), SMALL);
    model.setSelectedRow(3);
    QCOMPARE(model.getAxleDistances(), QVariantList({1.3, 1.3}));
    QVERIFY(model.save());
    QCOMPARE(read_file(ws.path("week.swd")).count("<vehicle>"), 6);
}

QTEST_MAIN(TestEdits)
#include "test_edits.moc"
