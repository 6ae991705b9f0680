// Opening files and reading cells, headers and single values through the table model.
#include <QAbstractItemModelTester>
#include <QtTest>

#include <clocale>

#include "app_support.h"

using namespace app_test;

class TestTableCells : public QObject {
    Q_OBJECT

private slots:
    void before_any_file();
    void columns_data();
    void columns();
    void open_argument_forms_data();
    void open_argument_forms();
    void missing_catalogue_keeps_the_open_document();
    void unreadable_file_keeps_the_open_document();
    void open_announces_the_new_document();
    void second_open_keeps_the_selected_row();
    void cells_show_display_units();
    void time_cell_is_raw_while_getDataBykey_gives_milliseconds();
    void getDataBykey_without_a_vehicle();
    void selected_row_is_stored_unchecked_and_always_announced();
    void numbers_ignore_a_decimal_comma_locale();
    void item_model_contract_holds_through_every_change();
};

void TestTableCells::before_any_file()
{
    TableModel model;
    Notices notices(model);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.rowCount(QModelIndex()), 0);
    QCOMPARE(model.columnCount(), 24);
    QVERIFY(!model.dataLoaded());
    QCOMPARE(model.getSelectedRow(), -1);
    QCOMPARE(model.getOpenedXmlName(), QString());
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c) headers << model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Time", "Ln", "Cls", "Spd", "Ax", "GRP", "RCS", "GVW", "W1", "W2", "W3", "W4",
                                   "W5",   "W6", "W7",  "W8",  "A1", "A2",  "A3",  "A4",  "A5", "A6", "A7", "Note"}));
    const QVariant vertical = model.headerData(5, Qt::Vertical);
    QCOMPARE(vertical.userType(), int(QMetaType::Int));
    QCOMPARE(vertical.toInt(), 5);
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::TextAlignmentRole), TableModel::SchemaRole})
        QVERIFY(!model.data(model.index(0, 0), role).isValid());

    Workspace ws;
    StderrCapture err;
    QVERIFY(!model.save());
    QVERIFY(!model.save_as(ws.path("out.swd"), false));
    QVERIFY(!err.text().isEmpty());
    QVERIFY(!QFile::exists(ws.path("out.swd")));
    QCOMPARE(notices.take(), QStringList());
}

void TestTableCells::columns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("alignment");
    const int centre = Qt::AlignHCenter;
    QTest::newRow("Time") << 0 << 150 << centre;
    QTest::newRow("Ln") << 1 << 40 << centre;
    QTest::newRow("Cls") << 2 << 60 << centre;
    QTest::newRow("Spd") << 3 << 60 << centre;
    QTest::newRow("Ax") << 4 << 40 << centre;
    for (int c = 5; c <= 22; ++c) QTest::addRow("column %d", c) << c << 60 << centre;
    QTest::newRow("Note") << 23 << 600 << int(Qt::AlignLeft);
}

void TestTableCells::columns()
{
    QFETCH(int, column);
    QFETCH(int, width);
    QFETCH(int, alignment);
    TableModel model;
    QCOMPARE(model.columnWidthProvider(column), width);
    QVERIFY(model.update(fixture("week.swd")));
    QCOMPARE(model.data(model.index(0, column), Qt::TextAlignmentRole).toInt(), alignment);
    QCOMPARE(model.flags(model.index(0, column)), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    const auto roles = model.roleNames();
    QCOMPARE(roles.size(), 4);
    QCOMPARE(roles.value(Qt::DisplayRole), QByteArray("display"));
    QCOMPARE(roles.value(Qt::TextAlignmentRole), QByteArray("textalignment"));
    QCOMPARE(roles.value(Qt::EditRole), QByteArray("edit"));
    QCOMPARE(roles.value(257), QByteArray("schema"));
}

// How the argument of update names the file and, through its folder, the catalogue.
void TestTableCells::open_argument_forms_data()
{
    QTest::addColumn<QString>("argument");  // {ws} is the scratch folder holding week.swd and the catalogue
    QTest::addColumn<bool>("cwd_in_workspace");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("opened_name");
    QTest::newRow("plain path") << "{ws}/week.swd" << false << true << "{ws}/week.swd";
    QTest::newRow("file: prefix goes") << "file:{ws}/week.swd" << false << true << "{ws}/week.swd";
    QTest::newRow("FILE: is no prefix") << "FILE:{ws}/week.swd" << false << false << "";
    QTest::newRow("file:// keeps its slashes") << "file://{ws}/week.swd" << false << true << "//{ws}/week.swd";
    QTest::newRow("no folder: the working folder") << "week.swd" << true << true << "week.swd";
    QTest::newRow("no folder, no catalogue there") << "week.swd" << false << false << "";
    QTest::newRow("only the first file: goes") << "file:file:week.swd" << true << true << "file:week.swd";
}

void TestTableCells::open_argument_forms()
{
    QFETCH(QString, argument);
    QFETCH(bool, cwd_in_workspace);
    QFETCH(bool, opens);
    QFETCH(QString, opened_name);
    Workspace ws({"week.swd"});
    QFile::copy(fixture("week.swd"), ws.path("file:week.swd"));
    QTemporaryDir elsewhere;  // a working folder without a catalogue
    QFile::copy(fixture("week.swd"), elsewhere.filePath("week.swd"));
    const QString folder = ws.folder();
    const QString before = QDir::currentPath();
    QDir::setCurrent(cwd_in_workspace ? folder : elsewhere.path());

    TableModel model;
    StderrCapture err;
    const bool opened = model.update(argument.replace("{ws}", folder));
    const QString message = err.text();
    QDir::setCurrent(before);
    QCOMPARE(opened, opens);
    QCOMPARE(model.dataLoaded(), opens);
    QCOMPARE(model.getOpenedXmlName(), opened_name.replace("{ws}", folder));
    QCOMPARE(model.rowCount(), opens ? 5 : 0);
    QCOMPARE(message, QString());  // a missing catalogue is no error
}

void TestTableCells::missing_catalogue_keeps_the_open_document()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    model.setSelectedRow(3);
    Notices notices(model);
    StderrCapture err;
    QVERIFY(!model.update(fixture("no_catalogue/week.swd")));
    QCOMPARE(err.text(), QString());
    QCOMPARE(notices.take(), QStringList());
    QCOMPARE(model.getOpenedXmlName(), fixture("week.swd"));
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.getSelectedRow(), 3);
    QCOMPARE(cell(model, 3, 0), QString("2021-05-04-08-15-00-000"));
}

void TestTableCells::unreadable_file_keeps_the_open_document()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    Notices notices(model);
    for (const QString& bad : {fixture("broken.swd"), fixture("absent.swd")}) {
        StderrCapture err;
        QVERIFY(!model.update(bad));
        QVERIFY2(!err.text().isEmpty(), qPrintable(bad));
    }
    QCOMPARE(notices.take(), QStringList());
    QCOMPARE(model.getOpenedXmlName(), fixture("week.swd"));
    QCOMPARE(model.rowCount(), 5);
}

void TestTableCells::open_announces_the_new_document()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    Notices notices(model);
    QVERIFY(model.update(fixture("cold.swd")));
    // Both notices come once the new document is built; it takes the old one's place between them.
    QCOMPARE(notices.take(), QStringList({"layoutAboutToBeChanged rows=5", "layoutChanged rows=2"}));
}

void TestTableCells::second_open_keeps_the_selected_row()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    model.setSelectedRow(4);
    Notices notices(model);
    QVERIFY(model.update(fixture("cold.swd")));
    QCOMPARE(model.getSelectedRow(), 4);
    QVERIFY(!notices.log.join(' ').contains("selectedRowChanged"));
    StderrCapture err;
    QCOMPARE(model.getDataBykey("wim/ts"), QString());  // row 4 names no vehicle of the new view
}

void TestTableCells::cells_show_display_units()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    // Row 1: a three-axle truck, 20 m/s, 294.3 kN, three axles of 98.1 kN, distances 4.0 and 1.3.
    const QStringList expected = {"2021-05-03-12-34-56-5",
                                  "2",
                                  "40",
                                  "72.00",
                                  "3",
                                  "12",
                                  "",
                                  "30.00",
                                  "10.00",
                                  "10.00",
                                  "10.00",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "4.00",
                                  "1.30",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "truck"};
    for (int c = 0; c < 24; ++c) {
        QCOMPARE(cell(model, 1, c), expected[c]);
        QCOMPARE(cell(model, 1, c, Qt::EditRole), expected[c]);
    }
    QCOMPARE(cell(model, 0, 6), QString("1.50"));  // RCS
    QCOMPARE(cell(model, 0, 23), QString("first car"));
    QCOMPARE(cell(model, 3, 1), QString("01"));  // lane text as stored
    QCOMPARE(cell(model, 3, 23), QString());     // no note element
    model.setSelectedRow(1);
    QCOMPARE(model.getDataBykey("wim/acws/w[1]"), QString("10.00"));
    QCOMPARE(model.getDataBykey("wim/v"), QString("72.00"));
    QCOMPARE(model.getDataBykey("wim/T"), QString("-5.50"));
    QCOMPARE(model.getDataBykey("wim/axconfig"), QString("H3"));
}

void TestTableCells::time_cell_is_raw_while_getDataBykey_gives_milliseconds()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    model.setSelectedRow(1);
    QCOMPARE(cell(model, 1, 0), QString("2021-05-03-12-34-56-5"));
    QCOMPARE(model.getDataBykey("wim/ts"), QString("1620045296500"));
}

void TestTableCells::getDataBykey_without_a_vehicle()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    model.setSelectedRow(3);
    QCOMPARE(model.getDataBykey("other/pb/note"), QString());  // the vehicle has no note
    QCOMPARE(model.getDataBykey("lwh/length"), QString());
    for (int row : {-1, 5}) {
        model.setSelectedRow(row);
        QCOMPARE(model.getDataBykey("wim/ts"), QString());
    }
}

void TestTableCells::selected_row_is_stored_unchecked_and_always_announced()
{
    TableModel model;
    Notices notices(model);
    model.setSelectedRow(2);
    model.setSelectedRow(2);
    QVERIFY(model.setProperty("selectedRow", 99));
    QCOMPARE(model.property("selectedRow").toInt(), 99);
    QCOMPARE(model.getSelectedRow(), 99);
    QCOMPARE(notices.take(), QStringList({"selectedRowChanged 2", "selectedRowChanged 2", "selectedRowChanged 99"}));
}

void TestTableCells::numbers_ignore_a_decimal_comma_locale()
{
    // The application object takes the locale from the environment; operators run German ones.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) QSKIP("de_DE.UTF-8 is not installed");
    TableModel model;
    const bool opened = model.update(fixture("week.swd"));
    model.setSelectedRow(0);
    const QString speed = cell(model, 0, 3), weight = cell(model, 0, 8), rcs = model.getDataBykey("wim/rcs");
    QVariantList limits = no_limits();
    limits[7] = "80";  // upper speed in km/h, handed on as m/s text
    const int selected = model.filter(limits, false);
    const int rows = model.rowCount();
    std::setlocale(LC_ALL, before.c_str());
    QVERIFY(opened);
    QCOMPARE(speed, QString("90.00"));
    QCOMPARE(weight, QString("1.00"));
    QCOMPARE(rcs, QString("1.50"));
    QCOMPARE(selected, 0);
    QCOMPARE(rows, 2);  // the vehicles at 20 and 10 m/s
}

void TestTableCells::item_model_contract_holds_through_every_change()
{
    Workspace ws({"week.swd", "cold.swd"});
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model.update(ws.path("week.swd")));
    model.setSelectedRow(2);
    QVERIFY(model.sort(7) >= 0);
    QVERIFY(model.sort(7) >= 0);
    QVariantList limits = no_limits();
    limits[3] = "1";
    model.filter(limits, false);
    model.filter(no_limits(), false);
    model.setSelectedRow(0);
    QVERIFY(model.setData(model.index(0, 23), "checked", Qt::EditRole));
    model.sort(4);
    model.setSelectedRow(model.rowCount() - 1);  // the semi-trailer, five axles: the largest count
    model.divideVehicle(5.0);
    QCOMPARE(model.rowCount(), 6);
    QVERIFY(model.save_as(ws.path("copy.swd"), true));
    QVERIFY(model.update(ws.path("cold.swd")));
    model.filter(no_limits(), true);
    QCOMPARE(model.rowCount(), 0);
}

QTEST_MAIN(TestTableCells)
#include "test_table_cells.moc"
