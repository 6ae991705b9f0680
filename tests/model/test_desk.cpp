// The desk's reading calls beside the table: class names, find, copy, and the catalogue copy
// of Save As.
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include "app_support.h"

using namespace app_test;

class TestDesk : public QObject {
    Q_OBJECT

private slots:
    void class_names_from_the_catalogue();
    void find_follows_the_view();
    void copy_gives_a_header_and_one_line_per_row();
    void save_as_elsewhere_can_take_the_catalogue_along();
    void recent_files_are_state_ten_newest_first();
    void the_views_size_and_selection_are_announced_when_they_change_data();
    void the_views_size_and_selection_are_announced_when_they_change();
    void the_visible_vehicles_export_as_csv_in_the_background();
    void the_export_names_a_divided_vehicles_records_by_its_position_and_part();

private:
    QTemporaryDir state;
};

void TestDesk::class_names_from_the_catalogue()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    QCOMPARE(model.desk()->classDescription("140"), QString("unclassified"));
    QCOMPARE(model.desk()->classDescription("110"), QString("semi_110"));
    QCOMPARE(model.desk()->classDescription(" 40 "), QString("truck_40"));
    QCOMPARE(model.desk()->classDescription("77"), QString());
    QCOMPARE(model.desk()->classDescription("x"), QString());

    QCOMPARE(model.columns()->description(7), QString("GVW \u2014 gross vehicle weight, t"));
    QVERIFY(model.columns()->description(16).endsWith(", m"));
    QCOMPARE(model.columns()->description(24), QString());
}

void TestDesk::find_follows_the_view()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    QCOMPARE(model.desk()->findRows("2021-05-04"), (QVariantList{3, 4}));
    QCOMPARE(model.desk()->findRows("TRUCK"), (QVariantList{1}));
    model.sort(0);
    model.sort(0);  // newest first
    QCOMPARE(model.desk()->findRows("2021-05-04"), (QVariantList{0, 1}));
    QCOMPARE(model.desk()->findRows(""), QVariantList());
}

void TestDesk::copy_gives_a_header_and_one_line_per_row()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    const QString text = model.desk()->copyRows(2, 1);  // either order
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("Time\tLn\tCls\t"));
    QVERIFY(lines[0].endsWith("\tNote"));
    for (const QString& line : lines) QCOMPARE(line.count('\t'), 23);
    QVERIFY(lines[1].startsWith("2021-05-03-12-34-56-5\t"));
    QVERIFY(lines[2].endsWith("\tsemi"));
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    QCOMPARE(model.desk()->copyRows(0, 9), QString());
    QVERIFY(!model.lastError().isEmpty());
}

void TestDesk::save_as_elsewhere_can_take_the_catalogue_along()
{
    Workspace ws;
    QTemporaryDir elsewhere;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    const QString target = elsewhere.filePath("copy.swd");
    QVERIFY(model.desk()->catalogueBeside(ws.path("week.swd")));
    QVERIFY(!model.desk()->catalogueBeside(target));

    QVERIFY(model.desk()->copyCatalogue(target));
    QVERIFY(model.save_as(target, false));
    QCOMPARE(read_file(elsewhere.filePath("vehicle_classes.conf")), read_file(fixture("vehicle_classes.conf")));
    TableModel reopened;
    QVERIFY(reopened.update(target));

    // The copy's source is the file now open; it has its catalogue, so nothing is refused.
    QVERIFY(model.desk()->copyCatalogue(target));
    TableModel none;
    QVERIFY(!none.desk()->copyCatalogue(target));
    QVERIFY(!none.lastError().isEmpty());
}

void TestDesk::recent_files_are_state_ten_newest_first()
{
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    TableModel model;
    QSignalSpy changed(model.desk(), &ModelDesk::recentFilesChanged);
    QCOMPARE(model.desk()->recentFiles(), QStringList());
    for (int i = 1; i <= 12; ++i) QVERIFY(model.desk()->rememberFile(QStringLiteral("/data/day%1.swd").arg(i)));
    QCOMPARE(changed.count(), 12);
    QStringList files = model.desk()->recentFiles();
    QCOMPARE(files.size(), 10);
    QCOMPARE(files.front(), QString("/data/day12.swd"));
    QCOMPARE(files.back(), QString("/data/day3.swd"));

    model.desk()->rememberFile("file:/data/day5.swd");  // again: to the front, once
    files = TableModel().desk()->recentFiles();         // read back by another instance
    QCOMPARE(files.front(), QString("/data/day5.swd"));
    QCOMPARE(files.count("/data/day5.swd"), 1);
    QCOMPARE(files.size(), 10);

    QVERIFY(model.desk()->forgetFile("/data/day12.swd"));
    QVERIFY(!model.desk()->recentFiles().contains("/data/day12.swd"));
    QVERIFY(QFile::exists(state.filePath("wimdesk/recent.conf")));
    QVERIFY(!model.desk()->fileExists("/data/day5.swd"));
    QVERIFY(model.desk()->fileExists(fixture("week.swd")));
}

// What the scene binds to in place of counting the model's notices itself.
void TestDesk::the_views_size_and_selection_are_announced_when_they_change_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QStringList>("told");  // the desk's notices, in order
    QTest::newRow("open another file") << "open" << 5 << true << QStringList{};
    QTest::newRow("sort") << "sort" << 5 << true << QStringList{};
    QTest::newRow("filter: three axles or more") << "filter 3" << 3 << true << QStringList{"rows"};
    QTest::newRow("filter to nothing") << "filter 9" << 0 << false << QStringList{"rows", "selected"};
    QTest::newRow("divide") << "divide" << 6 << true << QStringList{"rows"};
    QTest::newRow("undo a division") << "undo divide" << 5 << true << QStringList{"rows"};
    QTest::newRow("select past the end") << "select" << 5 << false << QStringList{"selected"};
    QTest::newRow("a failed open keeps the document") << "fail" << 5 << true << QStringList{};
}

void TestDesk::the_views_size_and_selection_are_announced_when_they_change()
{
    QFETCH(QString, operation);
    QFETCH(int, rows);
    QFETCH(bool, selected);
    QFETCH(QStringList, told);
    Workspace ws;
    TableModel model;
    ModelDesk& desk = *model.desk();
    QVERIFY(!desk.loaded());
    QCOMPARE(desk.rows(), 0);
    {
        QSignalSpy loaded(&desk, &ModelDesk::loadedChanged), counted(&desk, &ModelDesk::rowsChanged);
        QVERIFY(model.update(ws.path("week.swd")));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(counted.count(), 1);
    }
    QVERIFY(desk.loaded());
    model.setSelectedRow(2);
    QVERIFY(desk.rowSelected());
    if (operation == "undo divide") {
        model.divideVehicle(5.0);
        QCOMPARE(model.lastError(), QString());
    }

    QStringList notices;
    connect(&desk, &ModelDesk::rowsChanged, [&] { notices << "rows"; });
    connect(&desk, &ModelDesk::loadedChanged, [&] { notices << "loaded"; });
    connect(&desk, &ModelDesk::rowSelectedChanged, [&] { notices << "selected"; });
    if (operation == "open") QVERIFY(model.update(ws.path("week.swd")));
    if (operation == "sort") model.sort(7);
    if (operation.startsWith("filter")) {
        QVariantList limits = no_limits();
        limits[8] = operation.mid(7);  // at least that many axles
        model.filter(limits, false);
    }
    if (operation == "divide") model.divideVehicle(5.0);
    if (operation == "undo divide") QVERIFY(model.history()->undo());
    if (operation == "select") model.setSelectedRow(5);
    if (operation == "fail") QVERIFY(!model.update(ws.path("nowhere.swd")));
    if (operation != "fail") QCOMPARE(model.lastError(), QString());
    QCOMPARE(notices, told);
    QCOMPARE(desk.rows(), rows);
    QCOMPARE(desk.rows(), model.rowCount());
    QCOMPARE(desk.property("rows").toInt(), rows);
    QVERIFY(desk.loaded());
    QCOMPARE(desk.rowSelected(), selected);
}

void TestDesk::the_visible_vehicles_export_as_csv_in_the_background()
{
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    const QVariantList lane2{"", "", "2", "2", "", "", "", "", "", "", "", "", "", ""};
    model.filter(lane2, false);
    const int visible = model.rowCount();
    QVERIFY(visible > 0 && visible < 5);

    TaskEnds finished(model);
    QVERIFY(finished(model.tasks()->exportVisible(ws.path("visible.csv"))));
    QVERIFY(!finished(model.tasks()->exportVisible(ws.path("again.csv"))));  // one at a time
    QVERIFY(model.lastError().contains("already running"));
    QVERIFY(finished.wait(30000));
    QVERIFY2(finished.at(0).ok, qPrintable(finished.at(0).message));
    const QList<QByteArray> lines = read_file(ws.path("visible.csv")).split('\n');
    QCOMPARE(lines.size(), visible + 2);  // header, the vehicles, the empty piece after the last LF
    QVERIFY(lines[0].startsWith("site,source_file,position,part,wim_ts,wim_ts__iso,"));
    // Each row names the opened file and the vehicle's position in it, whose weight it holds.
    const int gvw = lines[0].split(',').indexOf("wim_gvw");
    QVERIFY(gvw > 4);
    const QByteArray week = read_file(ws.path("week.swd"));
    QList<QByteArray> in_file;  // the vehicle lines of the file, in order
    for (const QByteArray& line : week.split('\n'))
        if (line.trimmed().startsWith("<vehicle>")) in_file.append(line);
    QSet<int> shown, exported;
    for (int row = 0; row < visible; ++row) shown.insert(model.positionInFile(row));
    for (int i = 1; i <= visible; ++i) {
        const QList<QByteArray> cells = lines[i].split(',');
        QCOMPARE(QString::fromUtf8(cells[1]), ws.path("week.swd"));
        const int position = cells[2].toInt();
        exported.insert(position);
        QVERIFY(position >= 1 && position <= in_file.size());
        QVERIFY2(in_file[position - 1].contains("<gvw>" + cells[gvw] + "</gvw>"), lines[i].constData());
        QVERIFY(lines[i].contains(",2,"));
    }
    QCOMPARE(exported, shown);
    QVERIFY(!exported.contains(1));  // not the temporary file's numbering

    // A folder that does not exist: the tool's message comes back.
    QVERIFY(finished(model.tasks()->exportVisible(ws.path("gone/visible.csv"))));
    QVERIFY(finished.wait(30000));
    QVERIFY(!finished.at(1).ok);
    QVERIFY2(finished.at(1).message.contains("gone"), qPrintable(finished.at(1).message));

    TableModel none;
    QVERIFY(!none.tasks()->exportVisible(ws.path("x.csv"))->running());
    QVERIFY(!none.lastError().isEmpty());
}

// Both records of a divided vehicle join on the position of the vehicle in the file, told apart
// by their part; the other rows have none.
void TestDesk::the_export_names_a_divided_vehicles_records_by_its_position_and_part()
{
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    const int rows = model.rowCount();
    model.setSelectedRow(2);
    const int divided = model.positionInFile(2);
    model.divideVehicle(5.0);
    QCOMPARE(model.lastError(), QString());
    QCOMPARE(model.rowCount(), rows + 1);

    TaskEnds finished(model);
    QVERIFY(finished(model.tasks()->exportVisible(ws.path("all.csv"))));
    QVERIFY(finished.wait(30000));
    QVERIFY2(finished.at(0).ok, qPrintable(finished.at(0).message));
    const QList<QByteArray> lines = read_file(ws.path("all.csv")).split('\n');
    QVERIFY(lines[0].startsWith("site,source_file,position,part,"));
    QStringList identities;  // position/part of each row
    for (int i = 1; i <= rows + 1; ++i) {
        const QList<QByteArray> cells = lines[i].split(',');
        identities << QString::fromUtf8(cells[2] + "/" + cells[3]);
    }
    identities.sort();
    QStringList expected;
    for (int p = 1; p <= rows; ++p)
        if (p != divided) expected << QString("%1/").arg(p);
    expected << QString("%1/1").arg(divided) << QString("%1/2").arg(divided);
    expected.sort();
    QCOMPARE(identities, expected);
}

QTEST_MAIN(TestDesk)
#include "test_desk.moc"
