// lastError() and lastErrorDetail(): the cause of the last failure, for the window to show.
#include <QtTest>

#include "app_support.h"
#include "hostile_settings.h"

using namespace app_test;

class TestLastError : public QObject {
    Q_OBJECT

private slots:
    void missing_catalogue_is_named_but_stays_off_the_error_output();
    void failures_are_kept_until_a_changing_call();
    void refused_axle_edit_names_its_rule();
    void position_in_file_survives_sorting();
    void refused_settings_reach_the_window();
};

void TestLastError::missing_catalogue_is_named_but_stays_off_the_error_output()
{
    Workspace ws({QStringLiteral("week.swd")}, false);
    TableModel model;
    StderrCapture err;
    QVERIFY(!model.update(ws.path("week.swd")));
    QCOMPARE(err.text(), QString());
    QVERIFY2(model.lastError().contains("vehicle_classes.conf"), qPrintable(model.lastError()));
}

void TestLastError::failures_are_kept_until_a_changing_call()
{
    Workspace ws({QStringLiteral("week.swd"), QStringLiteral("broken.swd")});
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(model.lastError(), QString());

    // A cell that is no number: the message is the one on the error output.
    StderrCapture err;
    QVERIFY(!model.setData(model.index(0, 8), "heavy"));
    const QString message = model.lastError();
    QVERIFY(!message.isEmpty());
    QCOMPARE(err.text().trimmed(), message);

    // Reading calls leave it; a call that changes the view clears it.
    model.data(model.index(0, 0), Qt::DisplayRole);
    model.getDataBykey("wim/ts");
    model.getAllDataByKeys("wim/ts", "wim/gvw", "");
    QCOMPARE(model.lastError(), message);
    QVERIFY(model.sort(7) >= -1);
    QCOMPARE(model.lastError(), QString());

    // A file that cannot be read: the parser's cause reaches lastError(), as on the error output.
    StderrCapture broken;
    QVERIFY(!model.update(ws.path("broken.swd")));
    QVERIFY(!model.lastError().isEmpty());
    QCOMPARE(broken.text().trimmed(), model.lastError());
}

void TestLastError::refused_axle_edit_names_its_rule()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    model.setSelectedRow(0);
    model.deleteAxle(99);
    QCOMPARE(model.lastError(), QString("Cannot remove that axle"));
    QCOMPARE(model.lastErrorDetail(), QString("the vehicle has only two axles"));
    model.setSelectedRow(0);
    model.addAxle(0.0);
    QVERIFY(!model.lastError().isEmpty());

    // An axle behind fifteen in one group: the text of a refused addition, and why.
    Workspace ws(QStringList{});
    QFile file(ws.path("long.swd"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray w = "<w>60</w>", d = "<d>3.0</d>";
    for (int i = 0; i < 15; ++i) w += "<w>60</w>";
    for (int i = 0; i < 14; ++i) d += "<d>1.5</d>";
    file.write("<?xml version=\"1.0\" ?>\n<swd version=\"1\"><site><name>S</name><vehicles>\n<vehicle><wim>"
               "<ts>2021-05-03-12-00-00-000</ts><lane>1</lane><naxles>16</naxles><cls>140</cls><axconfig/>"
               "<axgrps>1F</axgrps><gvw>960</gvw><acws>" +
               w + "</acws><ads>" + d + "</ads></wim></vehicle>\n</vehicles></site></swd>\n");
    file.close();
    QVERIFY(model.update(ws.path("long.swd")));
    model.setSelectedRow(0);
    model.addAxle(3.0 + 14 * 1.5 + 1.5);
    QCOMPARE(model.lastError(), QString("Axle too close"));
    QVERIFY2(model.lastErrorDetail().contains("axles 2 to 17 would form one axle group of 16 axles"),
             qPrintable(model.lastErrorDetail()));
    QCOMPARE(model.index(0, 4).data().toString(), QString("16"));  // Ax: unchanged
}

void TestLastError::position_in_file_survives_sorting()
{
    TableModel model;
    QVERIFY(model.update(fixture("week.swd")));
    const int rows = model.rowCount();
    QVector<int> before;
    for (int r = 0; r < rows; ++r) before << model.positionInFile(r);
    QCOMPARE(before.front(), 1);
    QCOMPARE(before.back(), rows);
    const QString first_time = model.data(model.index(0, 0), Qt::DisplayRole).toString();
    model.sort(7);
    for (int r = 0; r < rows; ++r) {
        if (model.data(model.index(r, 0), Qt::DisplayRole).toString() == first_time)
            QCOMPARE(model.positionInFile(r), 1);
    }
    QCOMPARE(model.positionInFile(rows + 5), 0);
}

void TestLastError::refused_settings_reach_the_window()
{
    // A catalogue whose interpolations would take minutes to expand to nothing: the open fails.
    Workspace ws({QStringLiteral("week.swd")}, false);
    std::ofstream(ws.path("vehicle_classes.conf").toStdString()) << hostile::empty_expansion_catalogue();
    TableModel model;
    StderrCapture err;
    QVERIFY(!model.update(ws.path("week.swd")));
    QCOMPARE(model.lastError(), ws.path("vehicle_classes.conf") +
                                    ": section 'car_10': key 'max_GVW__kN': the interpolation takes more than "
                                    "1048576 steps");
    QCOMPARE(err.text().trimmed(), model.lastError());

    // A check setting out of its range: the checks panel names it.
    Workspace site;
    std::ofstream(site.path("wimdesk_checks.conf").toStdString()) << "[thresholds]\nduplicate_window__s = 1e300\n";
    QVERIFY(model.update(site.path("week.swd")));
    QCOMPARE(model.modelChecks()->checksError(),
             site.path("wimdesk_checks.conf") +
                 ": [thresholds] duplicate_window__s: '1e300' must be from 0 to 3600 s (the "
                 "checks use their defaults)");
}

QTEST_MAIN(TestLastError)
#include "test_last_error.moc"
