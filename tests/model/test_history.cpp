// Undo, redo and revert through the model: what they announce, what they give back, how they
// follow vehicles through the view, and what the properties say.
#include <QAbstractItemModelTester>
#include <QtTest>

#include <random>

#include "app_support.h"

using namespace app_test;

namespace {

const int TIME = 0, AX = 4, GRP = 5, GVW = 7, W1 = 8, A1 = 16, NOTE = 23;

QByteArray saved_bytes(TableModel& model, const Workspace& ws)
{
    const QString copy = ws.path("copy.swd");
    QFile::remove(copy);
    if (!model.save_as(copy, false)) return {};
    return read_file(copy);
}

// A copy of week.swd whose truck has unequal weights in its group of two.
void write_unequal(const Workspace& ws)
{
    QByteArray bytes = read_file(fixture("week.swd"));
    bytes.replace("<w>98.1</w><w>98.1</w><w>98.1</w>", "<w>98.1</w><w>90</w><w>100</w>");
    QFile f(ws.path("unequal.swd"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void undo_and_redo_announce_what_the_correction_announced_data();
    void undo_and_redo_announce_what_the_correction_announced();
    void properties_say_what_undo_and_redo_will_do();
    void undo_follows_the_vehicle_through_sort_and_filter();
    void opening_clears_the_history_saving_keeps_it();
    void modified_follows_the_file_on_disk();
    void revert_marks_and_values_as_opened();
    void plausibility_and_drawing_errors();
    void second_instance_views_only();
    void random_runs_keep_the_model_consistent();
};

void TestHistory::undo_and_redo_announce_what_the_correction_announced_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("correction");
    QTest::addColumn<QStringList>("undo");
    const QStringList row2 = {"dataChanged 2,0 2,23 [0]"};
    QTest::newRow("cell") << "setData" << row2 << row2;
    QTest::newRow("delete axle") << "deleteAxle" << row2 << row2;
    QTest::newRow("split axle") << "splitAxle" << row2 << row2;
    QTest::newRow("add axle") << "addAxle" << row2 << row2;
    QTest::newRow("divide") << "divideVehicle"
                            << QStringList{"rowsAboutToBeInserted 3 3", "rowsInserted 3 3", "dataChanged 2,0 2,23 [0]"}
                            << QStringList{"rowsRemoved", "dataChanged 2,0 2,23 [0]"};
}

void TestHistory::undo_and_redo_announce_what_the_correction_announced()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, correction);
    QFETCH(QStringList, undo);
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    model.setSelectedRow(2);
    const QByteArray before = saved_bytes(model, ws);
    QVERIFY(model.update(ws.path("week.swd")));
    model.setSelectedRow(2);
    Notices notices(model);
    if (operation == "setData") QVERIFY(model.setData(model.index(2, W1), "9.81"));
    if (operation == "deleteAxle") model.deleteAxle(4);
    if (operation == "splitAxle") model.splitAxle(0);
    if (operation == "addAxle") model.addAxle(20.0);
    if (operation == "divideVehicle") model.divideVehicle(5.0);
    QCOMPARE(model.lastError(), QString());
    QCOMPARE(notices.take(), correction);
    const QByteArray after = saved_bytes(model, ws);

    notices.take();
    QVERIFY(model.history()->undo());
    QCOMPARE(notices.take(), undo);
    QCOMPARE(saved_bytes(model, ws), before);
    notices.take();
    QVERIFY(model.history()->redo());
    QCOMPARE(notices.take(), correction);
    QCOMPARE(saved_bytes(model, ws), after);
    notices.take();
    QVERIFY(!model.history()->redo());
    QCOMPARE(notices.take(), QStringList());
}

void TestHistory::properties_say_what_undo_and_redo_will_do()
{
    Workspace ws;
    TableModel model;
    QVERIFY(!model.history()->undo());
    QVERIFY(model.update(ws.path("week.swd")));
    QSignalSpy can_undo(model.history(), &ModelHistory::canUndoChanged),
        can_redo(model.history(), &ModelHistory::canRedoChanged),
        undo_text(model.history(), &ModelHistory::undoTextChanged),
        redo_text(model.history(), &ModelHistory::redoTextChanged);
    QVERIFY(!model.history()->property("canUndo").toBool());
    QVERIFY(!model.history()->undo());
    QVERIFY(!model.history()->redo());
    QCOMPARE(can_undo.count(), 0);

    QVERIFY(model.setData(model.index(1, W1 + 1), "9.81"));
    QVERIFY(model.history()->property("canUndo").toBool());
    QCOMPARE(model.history()->property("undoText").toString(),
             QString("W2 of 2021-05-03 12:34:56.500 from 10.00 to 9.81 t"));
    QCOMPARE(can_undo.count(), 1);
    QCOMPARE(undo_text.count(), 1);
    model.setSelectedRow(2);
    model.divideVehicle(5.0);
    QCOMPARE(model.history()->property("undoText").toString(), QString("dividing 2021-05-03 23:59:59.999 at 5 m"));
    QCOMPARE(model.history()->historyTexts().size(), 2);
    QCOMPARE(model.history()->historyPosition(), 2);

    QVERIFY(model.history()->undo());
    QVERIFY(model.history()->property("canRedo").toBool());
    QCOMPARE(model.history()->property("redoText").toString(), QString("dividing 2021-05-03 23:59:59.999 at 5 m"));
    QCOMPARE(can_redo.count(), 1);
    QVERIFY(model.history()->undo());
    QVERIFY(!model.history()->property("canUndo").toBool());
    QCOMPARE(model.history()->property("undoText").toString(), QString());
    QCOMPARE(can_undo.count(), 2);
    QCOMPARE(redo_text.count(), 2);
    // A new correction drops what could be redone.
    QVERIFY(model.setData(model.index(0, NOTE), "checked"));
    QVERIFY(!model.history()->property("canRedo").toBool());
    QCOMPARE(model.history()->historyTexts(), QStringList{"Note of 2021-05-03 00:00:00.000 from first car to checked"});
}

void TestHistory::undo_follows_the_vehicle_through_sort_and_filter()
{
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QVERIFY(model.setData(model.index(1, NOTE), "the truck"));
    model.sort(GVW);
    model.sort(GVW);  // heaviest first: the truck is row 1 no more
    const int truck = [&] {
        for (int r = 0; r < model.rowCount(); ++r)
            if (cell(model, r, NOTE) == "the truck") return r;
        return -1;
    }();
    QVERIFY(truck >= 0);
    model.setSelectedRow(truck == 0 ? 1 : 0);
    QVERIFY(model.history()->undo());
    QCOMPARE(cell(model, truck, NOTE), QString("truck"));
    QCOMPARE(model.getSelectedRow(), truck);  // the selection goes to the vehicle put back

    // Hidden by the filter, it is still put back, and the scene hears of it.
    QVariantList lane1 = no_limits();
    lane1[2] = "1";
    lane1[3] = "1";
    model.filter(lane1, false);  // the truck is in lane 2
    QSignalSpy notices(model.desk(), &ModelDesk::notice);
    QVERIFY(model.history()->redo());
    QCOMPARE(notices.count(), 1);
    model.filter(no_limits(), false);
    bool found = false;
    for (int r = 0; r < model.rowCount(); ++r) found = found || cell(model, r, NOTE) == "the truck";
    QVERIFY(found);
}

void TestHistory::opening_clears_the_history_saving_keeps_it()
{
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QVERIFY(model.setData(model.index(0, NOTE), "checked"));
    QVERIFY(model.save());
    QVERIFY(!model.history()->property("modified").toBool());
    QVERIFY(model.history()->property("canUndo").toBool());
    QVERIFY(model.history()->undo());  // after a save: the unsaved marker returns
    QVERIFY(model.history()->property("modified").toBool());
    QVERIFY(model.history()->redo());
    QVERIFY(!model.history()->property("modified").toBool());
    QVERIFY(model.update(ws.path("week.swd")));
    QVERIFY(!model.history()->property("canUndo").toBool());
    QVERIFY(!model.history()->property("canRedo").toBool());
    QCOMPARE(model.history()->historyTexts(), QStringList());
}

void TestHistory::modified_follows_the_file_on_disk()
{
    Workspace ws;
    write_unequal(ws);
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QVERIFY(!model.history()->property("modified").toBool());
    QSignalSpy modified(model.history(), &ModelHistory::modifiedChanged);
    QVERIFY(model.setData(model.index(0, NOTE), "checked"));
    QVERIFY(model.history()->property("modified").toBool());
    QVERIFY(model.history()->undo());
    QVERIFY(!model.history()->property("modified").toBool());
    QCOMPARE(modified.count(), 2);

    // Equalisation at opening changed the truck: the document differs from its file at once,
    // and the first save says so, once. A view that reads the marks when the new rows are
    // announced hears again once they are complete.
    QSignalSpy marks(model.marks(), &QAbstractItemModel::dataChanged);
    QMetaObject::Connection reading = connect(&model, &QAbstractItemModel::layoutChanged, [&] { marks.clear(); });
    QVERIFY(model.update(ws.path("unequal.swd")));
    disconnect(reading);
    QCOMPARE(marks.count(), 1);
    QVERIFY(rows_of(marks.at(0)).at(0).toInt() <= 1 && rows_of(marks.at(0)).at(1).toInt() >= 1);
    QVERIFY(model.history()->property("modified").toBool());
    QCOMPARE(model.marks()->get(1).value("equalised").toBool(), true);
    QCOMPARE(model.marks()->get(0).value("equalised").toBool(), false);
    QSignalSpy notices(model.desk(), &ModelDesk::notice);
    QVERIFY(model.save());
    QVERIFY(!model.history()->property("modified").toBool());
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).toString(),
             QString("1 vehicle had unequal weights within an axle group; it is saved with the group mean"));
    QVERIFY(model.save());
    QCOMPARE(notices.count(), 1);
}

void TestHistory::revert_marks_and_values_as_opened()
{
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    const QByteArray opened = saved_bytes(model, ws);
    QVERIFY(model.marks()->get(2).value("cells").toList().isEmpty());
    QVERIFY(!model.marks()->get(2).value("corrected").toBool());
    QCOMPARE(model.history()->revertVehicle(2), false);  // nothing to put back

    QSignalSpy marks(model.marks(), &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(2, A1), "3.0"));
    QCOMPARE(marks.count(), 1);
    QCOMPARE(rows_of(marks.at(0)), (QVariantList{2, 2}));
    const QVariantMap m = model.marks()->get(2);
    QVERIFY(m.value("corrected").toBool());
    QVERIFY(m.value("cells").toList().contains(A1));
    QVERIFY(!m.value("cells").toList().contains(NOTE));
    QVERIFY(!m.value("axles").toBool());
    QCOMPARE(model.history()->valueAsOpened(2, A1), QString("3.50"));
    QCOMPARE(cell(model, 2, A1), QString("3.00"));

    model.setSelectedRow(2);
    model.divideVehicle(5.0);
    QVERIFY(model.marks()->get(2).value("divided").toBool());
    QVERIFY(model.marks()->get(2).value("axles").toBool());
    QVERIFY(model.marks()->get(3).value("divided").toBool());
    QCOMPARE(model.history()->valueAsOpened(3, AX), QString());  // made by division
    QCOMPARE(model.history()->valueAsOpened(2, AX), QString("5"));
    QCOMPARE(model.history()->revertVehicle(3), false);
    QVERIFY(model.lastErrorDetail().contains("divided"));

    QVERIFY(model.history()->revertVehicle(2));
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(saved_bytes(model, ws), opened);
    QVERIFY(!model.marks()->get(2).value("corrected").toBool());
    QVERIFY(model.history()->undoText().startsWith("reverting 2021-05-03 23:59:59.999"));
    QVERIFY(model.history()->undo());
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(cell(model, 2, A1), QString("3.00"));
}

void TestHistory::plausibility_and_drawing_errors()
{
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(model.columns()->plausibility(0, W1, "9.81"), QString());
    QCOMPARE(model.columns()->plausibility(0, W1, "-5"), QString("A weight of -5 t on axle 1 is outside 0 to 50 t."));
    QCOMPARE(model.columns()->plausibility(0, AX, "3"),
             QString("Ax 3 does not match the vehicle's 2 axle weights and 1 axle distance."));
    QCOMPARE(model.columns()->plausibility(1, GRP, "5"),
             QString("GRP '5' adds up to 5 axles but the vehicle has 3 axle weights."));
    // The question is the scene's: setData stores what the text allows.
    QCOMPARE(model.schematicError(0), QString());
    QVERIFY(model.setData(model.index(0, AX), "3"));
    QVERIFY(!model.schematicError(0).isEmpty());
    QVERIFY(!model.schematicError(99).isEmpty());
}

void TestHistory::second_instance_views_only()
{
    Workspace ws;
    auto first = std::make_unique<TableModel>();
    TableModel second;
    QVERIFY(first->update(ws.path("week.swd")));
    QVERIFY(second.update(ws.path("week.swd")));
    QCOMPARE(first->history()->correctedElsewhere(), QString());
    QVERIFY(second.history()->correctedElsewhere().contains(QString("(process %1)").arg(::getpid())));
    QCOMPARE(cell(second, 0, NOTE), QString("first car"));
    StderrCapture err;
    QVERIFY(!second.setData(second.index(0, NOTE), "mine"));
    QVERIFY(second.lastError().contains(second.history()->correctedElsewhere()));
    QCOMPARE(cell(second, 0, NOTE), QString("first car"));
    QVERIFY(first->setData(first->index(0, NOTE), "mine"));
    first.reset();  // the lock goes with its holder
    QVERIFY(second.update(ws.path("week.swd")));
    QCOMPARE(second.history()->correctedElsewhere(), QString());
}

// Long random runs through Qt's model tester: corrections, undos, redos, sorting and filtering.
void TestHistory::random_runs_keep_the_model_consistent()
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        Workspace ws;
        TableModel model;
        QVERIFY(model.update(ws.path("week.swd")));
        const QByteArray opened = saved_bytes(model, ws);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        std::mt19937 random(seed);
        StderrCapture err;  // refusals are expected
        for (int i = 0; i < 150; ++i) {
            const int rows = model.rowCount();
            model.setSelectedRow(rows ? int(random() % unsigned(rows)) : -1);
            switch (random() % 9) {
            case 0: model.history()->undo(); break;
            case 1: model.history()->redo(); break;
            case 2: model.sort(int(random() % 8)); break;
            case 3: {
                QVariantList limits = no_limits();
                limits[2] = "1";
                limits[3] = "1";
                model.filter(random() % 2 ? limits : no_limits(), random() % 2 == 0);
                break;
            }
            case 4: model.divideVehicle(double(random() % 12)); break;
            case 5: model.deleteAxle(int(random() % 4)); break;
            case 6: model.splitAxle(int(random() % 3)); break;
            case 7: model.history()->revertVehicle(model.getSelectedRow()); break;
            default: model.setData(model.index(model.getSelectedRow(), W1 + int(random() % 3)), "7.5");
            }
            if (QTest::currentTestFailed()) return;
        }
        while (model.history()->undo()) {}
        QCOMPARE(saved_bytes(model, ws), opened);
    }
}

QTEST_MAIN(TestHistory)
#include "test_history.moc"
