// Sorting and filtering the view: what reaches the document, where the selection goes, the notices.
#include <QtTest>

#include "app_support.h"

using namespace app_test;

namespace {

// The vehicles of the week fixture by their time texts, in document order.
const QString CAR = "2021-05-03-00-00-00-000", TRUCK = "2021-05-03-12-34-56-5", SEMI = "2021-05-03-23-59-59-999",
              SMALL = "2021-05-04-08-15-00-000", BROKEN = "2021-05-04-09-00-00-000";

QStringList column_texts(const TableModel& model, int column)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r) texts << cell(model, r, column);
    return texts;
}

QStringList times(const TableModel& model) { return column_texts(model, 0); }

}  // namespace

class TestSortFilter : public QObject {
    Q_OBJECT

private slots:
    void sorting_again_reverses_and_a_new_column_sorts_ascending();
    void sort_follows_the_selected_vehicle_data();
    void sort_follows_the_selected_vehicle();
    void notices_come_in_order_after_the_change();
    void empty_filter_restores_the_sorted_view();
    void limits_reach_their_quantity_data();
    void limits_reach_their_quantity();
    void limits_convert_from_display_units_data();
    void limits_convert_from_display_units();
    void filter_moves_the_selection_with_its_vehicle();
    void refused_calls_change_nothing_data();
    void refused_calls_change_nothing();
};

void TestSortFilter::sorting_again_reverses_and_a_new_column_sorts_ascending()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    QCOMPARE(model.sortedColumn(), QString());
    const QStringList ascending = {"2.00", "3.06", "4.08", "30.00", "38.20"};
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    model.sort(7);
    QCOMPARE(column_texts(model, 7), ascending);
    QCOMPARE(model.sortedColumn(), QString("wim/gvw"));
    model.sort(7);
    QCOMPARE(column_texts(model, 7), descending);
    model.sort(7);
    QCOMPARE(column_texts(model, 7), ascending);
    model.sort(3);
    QCOMPARE(column_texts(model, 3), QStringList({"36.00", "72.00", "81.00", "90.00", "108.00"}));
    QCOMPARE(model.sortedColumn(), QString("wim/v"));
}

void TestSortFilter::sort_follows_the_selected_vehicle_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("expected");
    QTest::newRow("no selection") << -1 << 0;
    QTest::newRow("a row past the end") << 5 << 0;
    QTest::newRow("the semi-trailer, heaviest") << 2 << 4;
    QTest::newRow("the truck") << 1 << 3;
    QTest::newRow("the car, lightest") << 0 << 0;
}

void TestSortFilter::sort_follows_the_selected_vehicle()
{
    QFETCH(int, selected);
    QFETCH(int, expected);
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    model.setSelectedRow(selected);
    const QString vehicle = cell(model, selected, 0);
    QCOMPARE(model.sort(7), expected);
    QCOMPARE(model.getSelectedRow(), expected);
    if (!vehicle.isEmpty()) QCOMPARE(cell(model, expected, 0), vehicle);
}

void TestSortFilter::notices_come_in_order_after_the_change()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    model.setSelectedRow(2);
    Notices notices(model);
    model.sort(7);
    QCOMPARE(notices.take(),
             QStringList({"selectedRowChanged 4", "layoutAboutToBeChanged rows=5", "layoutChanged rows=5"}));
    QVariantList limits = no_limits();
    limits[8] = "3";  // at least three axles
    QCOMPARE(model.filter(limits, false), 2);
    // Views see the old view until layoutAboutToBeChanged and the new one from layoutChanged.
    QCOMPARE(notices.take(),
             QStringList({"selectedRowChanged 2", "layoutAboutToBeChanged rows=5", "layoutChanged rows=3"}));
    // The truck stays in the middle row when the order turns: that is announced all the same.
    model.setSelectedRow(1);
    notices.take();
    QCOMPARE(model.sort(7), 1);
    QCOMPARE(notices.take(),
             QStringList({"selectedRowChanged 1", "layoutAboutToBeChanged rows=3", "layoutChanged rows=3"}));
}

void TestSortFilter::empty_filter_restores_the_sorted_view()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    model.sort(7);
    model.sort(7);  // descending
    QVariantList limits = no_limits();
    limits[2] = limits[3] = "2";
    model.filter(limits, false);
    QCOMPARE(times(model), QStringList({TRUCK}));

    model.setSelectedRow(0);
    QCOMPARE(model.filter(no_limits(), false), 1);  // the truck, second heaviest
    QCOMPARE(column_texts(model, 7), QStringList({"38.20", "30.00", "4.08", "3.06", "2.00"}));
    QCOMPARE(model.sortedColumn(), QString("wim/gvw"));

    QCOMPARE(model.filter(no_limits(), true), 0);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.getSelectedRow(), 0);
}

// Each pair of entries limits its own quantity, in the filter's order (not the column order).
void TestSortFilter::limits_reach_their_quantity_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("time from a day text") << 0 << "2021-05-04-00-00-00-000"
                                          << "" << false << QStringList{SMALL, BROKEN};
    QTest::newRow("lanes 1 to 2 as texts") << 2 << "1"
                                           << "2" << false << QStringList{CAR, TRUCK, SEMI, BROKEN};
    QTest::newRow("class 40 to 110") << 4 << "40"
                                     << "110" << false << QStringList{TRUCK, SEMI};
    QTest::newRow("speed up to 80 km/h") << 6 << ""
                                         << "80" << false << QStringList{TRUCK, BROKEN};
    QTest::newRow("three axles or more") << 8 << "3"
                                         << "" << false << QStringList{TRUCK, SEMI, BROKEN};
    QTest::newRow("the others, reversed") << 8 << "3"
                                          << "" << true << QStringList{CAR, SMALL};
    QTest::newRow("30 t or more, limit included") << 10 << "30"
                                                  << "" << false << QStringList{TRUCK, SEMI};
    QTest::newRow("axle groups up to 11") << 12 << ""
                                          << "11" << false << QStringList{CAR, SMALL, BROKEN};
}

void TestSortFilter::limits_reach_their_quantity()
{
    QFETCH(int, entry);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(bool, reverse);
    QFETCH(QStringList, kept);
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    QVariantList limits = no_limits();
    limits[entry] = lower;
    limits[entry + 1] = upper;
    model.filter(limits, reverse);
    QCOMPARE(times(model), kept);
}

// Tonnes and km/h become kN and m/s exactly as number text would carry them.
void TestSortFilter::limits_convert_from_display_units_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QStringList>("kept_gvw");
    // The fixture holds 392.4, 392.40000000000003 (= 40 * 9.81), the next double up, and 100 kN;
    // and 30, 22.22222222222222 (= 80 / 3.6), the next double down, and that again, in m/s.
    QTest::newRow("upper gross weight 40 t: 392.40000000000003 kN")
        << 11 << "40" << QStringList{"40.00", "40.00", "10.19"};
    QTest::newRow("lower speed 80 km/h: 22.22222222222222 m/s") << 6 << "80" << QStringList{"40.00", "40.00"};
}

void TestSortFilter::limits_convert_from_display_units()
{
    QFETCH(int, entry);
    QFETCH(QString, limit);
    QFETCH(QStringList, kept_gvw);
    TableModel model;
    QVERIFY(model.update(fixture("limits.swd")));
    QVariantList limits = no_limits();
    limits[entry] = limit;
    model.filter(limits, false);
    QCOMPARE(column_texts(model, 7), kept_gvw);
    QStringList minutes;
    for (const QString& t : times(model)) minutes << t.mid(14, 2);
    QCOMPARE(minutes.mid(0, 2), QStringList({"00", "01"}));  // the vehicle at the limit itself stays
}

void TestSortFilter::filter_moves_the_selection_with_its_vehicle()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    QVariantList limits = no_limits();
    limits[8] = "3";
    model.setSelectedRow(2);  // the semi-trailer
    QCOMPARE(model.filter(limits, false), 1);
    QCOMPARE(cell(model, 1, 0), SEMI);
    limits = no_limits();
    limits[2] = limits[3] = "1";
    model.setSelectedRow(0);  // the truck, in lane 2
    QCOMPARE(model.filter(limits, false), 0);
    QCOMPARE(model.getSelectedRow(), 0);
    QCOMPARE(times(model), QStringList({CAR, SEMI}));
}

void TestSortFilter::refused_calls_change_nothing_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("open");
    QTest::newRow("sort without a file") << "sort 7" << false;
    QTest::newRow("filter without a file") << "filter" << false;
    QTest::newRow("sortedColumn without a file") << "sortedColumn" << false;
    QTest::newRow("sort by column -1") << "sort -1" << true;
    QTest::newRow("sort by column 24") << "sort 24" << true;
    QTest::newRow("filter with 13 limits") << "filter 13" << true;
    QTest::newRow("gross weight limit heavy") << "filter 10=heavy" << true;
    QTest::newRow("speed limit fast") << "filter 7=fast" << true;
}

void TestSortFilter::refused_calls_change_nothing()
{
    QFETCH(QString, call);
    QFETCH(bool, open);
    TableModel model;
    if (open) {
        QVERIFY(model.update(fixture("week.swd")));
        model.sort(3);
    }
    model.setSelectedRow(2);
    const QStringList view = times(model);
    const QString sorted = open ? model.sortedColumn() : QString();
    Notices notices(model);

    QVariant result;
    StderrCapture err;
    const QStringList words = call.split(' ');
    if (words[0] == "sort") {
        result = model.sort(words[1].toInt());
    } else if (words[0] == "sortedColumn") {
        result = model.sortedColumn();
    } else {
        QVariantList limits = no_limits();
        if (words.value(1) == "13") limits.removeLast();
        if (words.value(1).contains('=')) limits[words[1].section('=', 0, 0).toInt()] = words[1].section('=', 1);
        result = model.filter(limits, false);
    }
    const QString message = err.text();

    QVERIFY2(!message.isEmpty(), "the failure's message belongs on the error output");
    QCOMPARE(result.toString(), words[0] == "sortedColumn" ? QString() : QString("0"));
    QCOMPARE(notices.take(), QStringList());
    QCOMPARE(model.getSelectedRow(), 2);
    QCOMPARE(times(model), view);
    if (open) QCOMPARE(model.sortedColumn(), sorted);
}

QTEST_MAIN(TestSortFilter)
#include "test_sort_filter.moc"
