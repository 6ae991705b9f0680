// The column table as the scene reads it (TableModel.columns): its rows agree with what the item
// model answers, and typed numbers and times are judged by the program's readers.
#include <QAbstractItemModelTester>
#include <QtTest>

#include <cmath>

#include "app_support.h"

using namespace app_test;

class TestColumns : public QObject {
    Q_OBJECT

private slots:
    void every_row_is_the_column_the_table_model_shows();
    void names_and_labels_data();
    void names_and_labels();
    void typed_numbers_data();
    void typed_numbers();
    void typed_times_data();
    void typed_times();
    void plausibility_asks_the_column_of_the_cell();
};

void TestColumns::every_row_is_the_column_the_table_model_shows()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    ModelColumns& columns = *model.columns();
    QAbstractItemModelTester tester(&columns, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(columns.rowCount(), model.columnCount());
    const QHash<int, QByteArray> roles = columns.roleNames();
    auto role = [&](const char* name) { return roles.key(name, -1); };
    for (int c = 0; c < model.columnCount(); ++c) {
        const QModelIndex row = columns.index(c);
        QCOMPARE(columns.data(row, role("header")), model.headerData(c, Qt::Horizontal));
        QCOMPARE(columns.data(row, role("width")).toInt(), model.columnWidthProvider(c));
        QCOMPARE(columns.data(row, role("description")).toString(), columns.description(c));
        QCOMPARE(columns.data(row, role("editable")).toBool(),
                 bool(model.flags(model.index(0, c)) & Qt::ItemIsEditable));
        // the path the column shows is the one getDataBykey reads
        model.setSelectedRow(0);
        const QString path = columns.data(row, role("tagPath")).toString();
        if (c == 0)
            QCOMPARE(path, QString("wim/ts"));  // the cell shows the stored text, getDataBykey milliseconds
        else
            QCOMPARE(model.getDataBykey(path), model.data(model.index(0, c), Qt::DisplayRole).toString());
    }
    QCOMPARE(columns.data(columns.index(23), role("unit")), QVariant(QString()));
    QCOMPARE(columns.data(columns.index(3), role("unit")).toString(), QString("km/h"));
    QCOMPARE(columns.data(columns.index(3), role("name")).toString(), QString("Speed"));
}

void TestColumns::names_and_labels_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("description");
    QTest::newRow("time") << 0 << "Time"
                          << "Time (record time, YYYY-MM-DD-hh-mm-ss-fff)"
                          << "Time \u2014 record time as stored (year-month-day-hour-minute-second-milliseconds)";
    QTest::newRow("lane") << 1 << "Lane"
                          << "Lane"
                          << "Ln \u2014 lane";
    QTest::newRow("speed") << 3 << "Speed"
                           << "Speed (km/h)"
                           << "Spd \u2014 speed, km/h";
    QTest::newRow("gross weight") << 7 << "Gross weight"
                                  << "Gross weight (t)"
                                  << "GVW \u2014 gross vehicle weight, t";
    QTest::newRow("distance") << 22 << "Distance 7"
                              << "Distance 7 (m)"
                              << "A7 \u2014 distance from axle 7 to axle 8, m";
    QTest::newRow("none") << 24 << ""
                          << ""
                          << "";
}

void TestColumns::names_and_labels()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, description);
    TableModel model;
    QCOMPARE(model.columns()->name(column), name);
    QCOMPARE(model.columns()->label(column), label);
    QCOMPARE(model.columns()->description(column), description);
}

void TestColumns::typed_numbers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");  // NaN: none
    QTest::addColumn<QString>("problem");
    const double none = std::nan("");
    const QString not_a_number = "not a number";
    QTest::newRow("exponent") << "number"
                              << "1e3" << 1000.0 << "";
    QTest::newRow("blanks around") << "number"
                                   << " 12 " << 12.0 << "";
    QTest::newRow("hexadecimal") << "number"
                                 << "0x10" << none << not_a_number;
    QTest::newRow("comma") << "number"
                           << "80,5" << none << "not a number: use a decimal point";
    QTest::newRow("infinite word") << "number"
                                   << "inf" << none << not_a_number;
    QTest::newRow("beyond range") << "number"
                                  << "1e400" << none << not_a_number;
    QTest::newRow("no number") << "number"
                               << "nan" << none << not_a_number;
    QTest::newRow("whole") << "integer"
                           << "+7" << 7.0 << "";
    QTest::newRow("fraction for integer") << "integer"
                                          << "11.5" << 11.5 << "not a whole number: it would not apply";
    QTest::newRow("text takes anything") << "text"
                                         << "0x10" << none << "";
    QTest::newRow("empty is no limit") << "number"
                                       << "" << none << "";
}

void TestColumns::typed_numbers()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(QString, problem);
    TableModel model;
    const double read = model.columns()->number(text);
    QCOMPARE(std::isnan(read), std::isnan(number));
    if (!std::isnan(number)) QCOMPARE(read, number);
    QCOMPARE(model.columns()->limitProblem(kind, text), problem);
}

void TestColumns::typed_times_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fields");  // year-month-day hour:minute:second.microsecond; "" for none
    QTest::newRow("record time") << "2021-05-03-07-30-10-5"
                                 << "2021-5-3 7:30:10.500000";
    QTest::newRow("short fields") << "2021-5-3-0-0-0-123456"
                                  << "2021-5-3 0:0:0.123456";
    QTest::newRow("61st second") << "2021-05-03-07-30-61-000"
                                 << "";
    QTest::newRow("31st of February") << "2021-02-31-00-00-00-000"
                                      << "";
    QTest::newRow("25th hour") << "2021-05-03-25-00-00-000"
                               << "";
    QTest::newRow("day alone") << "2021-05-03"
                               << "";
    QTest::newRow("blank before") << " 2021-05-03-00-00-00-000"
                                  << "";
}

void TestColumns::typed_times()
{
    QFETCH(QString, text);
    QFETCH(QString, fields);
    TableModel model;
    const QVariantMap t = model.columns()->timeFields(text);
    const QString read = t.isEmpty() ? QString()
                                     : QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
                                           .arg(t["year"].toInt())
                                           .arg(t["month"].toInt())
                                           .arg(t["day"].toInt())
                                           .arg(t["hour"].toInt())
                                           .arg(t["minute"].toInt())
                                           .arg(t["second"].toInt())
                                           .arg(t["microsecond"].toInt(), 6, 10, QLatin1Char('0'));
    QCOMPARE(read, fields);
    QCOMPARE(model.columns()->isRecordTime(text), !fields.isEmpty());
    QCOMPARE(model.columns()->limitProblem("time", text).isEmpty(), !fields.isEmpty());
}

void TestColumns::plausibility_asks_the_column_of_the_cell()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    QCOMPARE(model.columns()->plausibility(0, 3, "300"), QString("A speed of 300 km/h is outside 0 to 250 km/h."));
    QCOMPARE(model.columns()->plausibility(0, 7, "131"), QString("A gross weight of 131 t is outside 0 to 100 t."));
    QCOMPARE(model.columns()->plausibility(0, 3, "fast"), QString());
    QCOMPARE(model.columns()->plausibility(0, 24, "1"), QString());
    QCOMPARE(model.lastError(), QString("No column 24"));
}

QTEST_MAIN(TestColumns)
#include "test_columns.moc"
