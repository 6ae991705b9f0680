// The checks through the model: findings by row, counts that follow every correction, stepping,
// suggested corrections and the view narrowed to the vehicles with findings.
#include <QAbstractItemModelTester>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "app_support.h"
#include "checks.h"
#include "replacing_file.h"
#include "utilities.h"

using namespace app_test;

namespace {

int count_of(const TableModel& model, const QString& id)
{
    for (const QVariant& c : check_list(model))
        if (c.toMap()["id"] == id) return c.toMap()["count"].toInt();
    return -1;
}

bool has_finding(const TableModel& model, int row, const QString& id)
{
    for (const QVariant& f : model.modelChecks()->findings(row))
        if (f.toMap()["check"] == id) return true;
    return false;
}

// Only these checks ticked.
void include_only(TableModel& model, const QStringList& ids)
{
    for (const QVariant& c : check_list(model))
        model.modelChecks()->setIncluded(c.toMap()["id"].toString(), ids.contains(c.toMap()["id"].toString()));
}

}  // namespace

class TestChecks : public QObject {
    Q_OBJECT

private slots:
    void counts_follow_each_suggested_correction();
    void stepping_goes_round_the_view_through_ticked_findings();
    void view_narrowed_to_findings_within_the_filter_limits();
    void suggestions_give_the_file_the_document_operations_give();
    void saving_ends_the_unequal_group_findings();
    void a_broken_settings_file_is_named_and_the_defaults_used();
    void the_list_announces_new_counts_and_ticks_per_check();
};

void TestChecks::counts_follow_each_suggested_correction()
{
    SampleCopy s;
    TableModel model;
    QVERIFY(model.update(s.path("sample.swd")));
    QCOMPARE(count_of(model, "ghost-axle"), 5);
    QCOMPARE(count_of(model, "two-vehicles"), 5);
    QSignalSpy changed(model.modelChecks(), &ModelChecks::findingsChanged);

    include_only(model, {"ghost-axle"});
    const int ghost = model.modelChecks()->nextFinding(-1, false);
    QVERIFY(ghost >= 0);
    QCOMPARE(model.modelChecks()->suggestionOf(ghost), QStringLiteral("ghost-axle"));
    const QVariantMap f = model.modelChecks()->findings(ghost).at(0).toMap();
    QCOMPARE(f["check"].toString(), QStringLiteral("unclassified"));
    QVERIFY(has_finding(model, ghost, "ghost-axle"));
    changed.clear();
    QVERIFY(model.modelChecks()->applySuggestion(ghost, "ghost-axle"));
    QVERIFY(changed.count() >= 1);
    QCOMPARE(count_of(model, "ghost-axle"), 4);
    QVERIFY(!has_finding(model, ghost, "ghost-axle"));
    QVERIFY(!has_finding(model, ghost, "unclassified"));
    QCOMPARE(model.index(ghost, 2).data().toString(), QStringLiteral("20"));  // class
    QVERIFY(model.marks()->get(ghost).value("findings").toStringList().isEmpty());

    // The deletion and the weights it gave back are one step; undone, the finding is back.
    QCOMPARE(model.history()->historyTexts().size(), 1);
    QVERIFY(model.history()->undo());
    QCOMPARE(count_of(model, "ghost-axle"), 5);
    QVERIFY(has_finding(model, ghost, "ghost-axle"));
    QVERIFY(model.marks()->get(ghost).value("findings").toStringList().first().startsWith("Ghost axle: axle 2"));
    QVERIFY(model.history()->redo());
    QCOMPARE(count_of(model, "ghost-axle"), 4);

    // A division adds the rear part in the next row; neither part has a finding of its own.
    include_only(model, {"two-vehicles"});
    const int two = model.modelChecks()->nextFinding(-1, false);
    const int rows = model.rowCount();
    QVERIFY(model.modelChecks()->applySuggestion(two, "two-vehicles"));
    QCOMPARE(model.rowCount(), rows + 1);
    QCOMPARE(count_of(model, "two-vehicles"), 4);
    QVERIFY(!has_finding(model, two, "two-vehicles"));
    QVERIFY(!has_finding(model, two + 1, "duplicate"));
    QVERIFY(model.history()->undo());  // the division undone: one record again, found again
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(count_of(model, "two-vehicles"), 5);
    QVERIFY(model.history()->redo());
    QCOMPARE(count_of(model, "two-vehicles"), 4);

    // A finding without a correction, or none at all, is refused with the reason.
    include_only(model, {"overload"});
    const int heavy = model.modelChecks()->nextFinding(-1, false);
    QVERIFY(!model.modelChecks()->applySuggestion(heavy, "overload"));
    QCOMPARE(model.lastError(), QStringLiteral("No correction to make"));
    QVERIFY(!model.modelChecks()->applySuggestion(heavy, "ghost-axle"));
    QVERIFY(model.lastErrorDetail().contains("ghost-axle"));
}

void TestChecks::stepping_goes_round_the_view_through_ticked_findings()
{
    SampleCopy s;
    TableModel model;
    QVERIFY(model.update(s.path("sample.swd")));
    include_only(model, {"ghost-axle"});
    QList<int> rows;
    for (int r = model.modelChecks()->nextFinding(-1, false); r >= 0 && !rows.contains(r);
         r = model.modelChecks()->nextFinding(r, false))
        rows << r;
    QCOMPARE(rows.size(), 5);
    for (int i = 1; i < rows.size(); ++i) QVERIFY(rows[i - 1] < rows[i]);
    QCOMPARE(model.modelChecks()->nextFinding(rows.last(), false), rows.first());  // round the view
    QCOMPARE(model.modelChecks()->nextFinding(rows.first(), true), rows.last());
    QCOMPARE(model.modelChecks()->nextFinding(-1, true), rows.last());

    // Sorting changes the order of stepping with the rows.
    model.sort(3);  // by speed
    QList<int> sorted;
    for (int r = model.modelChecks()->nextFinding(-1, false); r >= 0 && !sorted.contains(r);
         r = model.modelChecks()->nextFinding(r, false))
        sorted << r;
    QCOMPARE(sorted.size(), 5);

    include_only(model, {});
    QCOMPARE(model.modelChecks()->nextFinding(-1, false), -1);
}

void TestChecks::view_narrowed_to_findings_within_the_filter_limits()
{
    SampleCopy s;
    TableModel model;
    QVERIFY(model.update(s.path("sample.swd")));
    include_only(model, {"ghost-axle", "two-vehicles"});
    model.modelChecks()->filterWithFindings(no_limits(), false, true);
    QCOMPARE(model.rowCount(), 10);
    for (int r = 0; r < model.rowCount(); ++r) QVERIFY(!model.modelChecks()->findings(r).isEmpty());

    QVariantList lane2 = no_limits();
    lane2[2] = lane2[3] = "2";  // lane from 2 to 2
    model.modelChecks()->filterWithFindings(lane2, false, true);
    QCOMPARE(model.rowCount(), 3);  // the records of lane 2 among the ten
    for (int r = 0; r < model.rowCount(); ++r) QCOMPARE(model.index(r, 1).data().toString(), QStringLiteral("2"));

    // Sorting keeps the narrowed view, as it keeps a filter; without the findings it is the filter.
    model.sort(3);
    QCOMPARE(model.rowCount(), 3);
    model.modelChecks()->filterWithFindings(lane2, false, false);
    const int lane2_rows = model.rowCount();
    model.filter(lane2, false);
    QCOMPARE(model.rowCount(), lane2_rows);
}

// Two keys per record in the window go through applySuggestion; the same corrections made with
// the document's operations must give the same file.
void TestChecks::suggestions_give_the_file_the_document_operations_give()
{
    SampleCopy s;
    TableModel model;
    QVERIFY(model.update(s.path("sample.swd")));
    include_only(model, {"ghost-axle", "two-vehicles"});
    int applied = 0;
    for (int r = model.modelChecks()->nextFinding(-1, false); r >= 0; r = model.modelChecks()->nextFinding(r, false)) {
        QVERIFY(model.modelChecks()->applySuggestion(r, model.modelChecks()->suggestionOf(r)));
        ++applied;
    }
    QCOMPARE(applied, 10);
    QVERIFY(model.save_as(s.path("by_model.swd"), false));

    wimdesk::SWD doc(s.path("sample.swd").toStdString(), s.path("vehicle_classes.conf").toStdString());
    wimdesk::DocumentChecks checks(doc, {});
    checks.check_all();
    for (long long row = 0; row < static_cast<long long>(doc.length()); ++row)
        for (const wimdesk::Finding& f : checks.findings(doc.vehicle_id(row)))
            if (f.check == "ghost-axle" || f.check == "two-vehicles") {
                wimdesk::apply_suggestion(doc, row, f.suggestion);
                break;
            }
    wimdesk::write_file_replacing(s.path("by_document.swd").toStdString(),
                                  [&](const wimdesk::ChunkSink& sink) { doc.get_swd_generator(sink, false); });
    QCOMPARE(read_file(s.path("by_model.swd")), read_file(s.path("by_document.swd")));

    // The batch tool makes the same corrections: the same bytes.
    QProcess fix;
    fix.start(QStringLiteral(WIMDESK_SWDTOOL), {"fix", s.path("sample.swd"), "--only", "ghost-axle,two-vehicles", "-o",
                                                s.path("by_fix.swd"), "--log", s.path("fix.jsonl"), "-q"});
    QVERIFY(fix.waitForFinished(60000));
    QCOMPARE(fix.exitCode(), 0);
    QCOMPARE(read_file(s.path("by_fix.swd")), read_file(s.path("by_model.swd")));

    // The audit of this round: five records changed, five divided in two, and the three whose
    // unequal groups the save wrote equalised; nothing else.
    QProcess diff;
    diff.start(QStringLiteral(WIMDESK_SWDTOOL), {"diff", s.path("sample.swd"), s.path("by_model.swd")});
    QVERIFY(diff.waitForFinished(60000));
    QCOMPARE(diff.exitCode(), 1);
    const QString out = QString::fromUtf8(diff.readAllStandardOutput());
    QCOMPARE(out.count(QStringLiteral("  changed\n")), 8);
    QCOMPARE(out.count(QStringLiteral("  divided part 1\n")), 5);
    QCOMPARE(out.count(QStringLiteral("  divided part 2\n")), 5);
    QVERIFY(!out.contains(QStringLiteral("only in")));
    QVERIFY(out.contains(QStringLiteral("2023-03-06-09-47-24-395  lane 2  changed\n  wim/naxles: 3 -> 2\n")));
}

void TestChecks::saving_ends_the_unequal_group_findings()
{
    SampleCopy s;
    TableModel model;
    QVERIFY(model.update(s.path("sample.swd")));
    QVERIFY(count_of(model, "unequal-group") >= 3);
    QVERIFY(model.save_as(s.path("part.swd"), true));  // a filtered save is no save of the file
    QVERIFY(count_of(model, "unequal-group") >= 3);
    QVERIFY(model.save_as(s.path("sample.swd"), false));
    QCOMPARE(count_of(model, "unequal-group"), 0);
    // Opened again, the file has equal groups.
    QVERIFY(model.update(s.path("sample.swd")));
    QCOMPARE(count_of(model, "unequal-group"), 0);
}

void TestChecks::a_broken_settings_file_is_named_and_the_defaults_used()
{
    SampleCopy s;
    QFile conf(s.path("wimdesk_checks.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[thresholds]\nghost_max_gap = 1\n");
    conf.close();
    TableModel model;
    QVERIFY(model.update(s.path("sample.swd")));
    QVERIFY(
        model.modelChecks()->checksError().contains("wimdesk_checks.conf: [thresholds] ghost_max_gap: no such key"));
    QCOMPARE(count_of(model, "ghost-axle"), 5);

    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[enabled]\nclass-mismatch = 0\n[plausible]\nmax_speed__kmh = 80\n");
    conf.close();
    QVERIFY(model.update(s.path("sample.swd")));
    QCOMPARE(model.modelChecks()->checksError(), QString());
    QCOMPARE(count_of(model, "class-mismatch"), -1);  // switched off: not listed
    // The questions about typed values ask by the same bounds as the implausible check.
    QVERIFY(model.columns()->plausibility(0, 3, "100") != QString());
    QVERIFY(count_of(model, "implausible") > 0);
}

// The checks panel's list: a correction announces the counts it changed, a tick its check, each
// for its own row; a document whose settings leave a check out is a new list.
void TestChecks::the_list_announces_new_counts_and_ticks_per_check()
{
    qRegisterMetaType<QVector<int>>();
    SampleCopy s;
    TableModel model;
    ModelChecks& checks = *model.modelChecks();
    QAbstractItemModelTester tester(&checks, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model.update(s.path("sample.swd")));
    const QVariantList before = check_list(model);
    int ghost_row = -1;
    for (int i = 0; i < before.size(); ++i)
        if (before[i].toMap()["id"] == "ghost-axle") ghost_row = i;
    QVERIFY(ghost_row >= 0);
    const QModelIndex ghost = checks.index(ghost_row);
    QCOMPARE(checks.data(ghost, ModelChecks::CountRole).toInt(), 5);

    QSignalSpy changed(&checks, &QAbstractItemModel::dataChanged);
    include_only(model, {"ghost-axle"});
    changed.clear();
    QVERIFY(checks.applySuggestion(checks.nextFinding(-1, false), "ghost-axle"));
    const QVariantList after = check_list(model);
    QSet<int> counted;
    for (const QList<QVariant>& notice : changed) {
        const QVariantList rows = rows_of(notice);
        QCOMPARE(rows[0], rows[1]);
        QCOMPARE(notice.at(2).value<QVector<int>>(), QVector<int>{ModelChecks::CountRole});
        counted << rows[0].toInt();
    }
    QSet<int> differing;
    for (int i = 0; i < after.size(); ++i)
        if (after[i].toMap()["count"] != before[i].toMap()["count"]) differing << i;
    QVERIFY(differing.contains(ghost_row));
    QCOMPARE(counted, differing);
    QCOMPARE(checks.data(ghost, ModelChecks::CountRole).toInt(), 4);

    // A tick through the list's own setData, as a view sets it.
    changed.clear();
    QVERIFY(!checks.setData(ghost, false, ModelChecks::CountRole));
    QVERIFY(checks.setData(ghost, false, ModelChecks::IncludedRole));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(rows_of(changed.at(0)), (QVariantList{ghost_row, ghost_row}));
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{ModelChecks::IncludedRole});
    QCOMPARE(checks.get(ghost_row)["included"], QVariant(false));
    QCOMPARE(checks.nextFinding(-1, false), -1);  // no other check ticked

    // Settings that leave a check out: the list is made anew, without it.
    QFile conf(s.path("wimdesk_checks.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[enabled]\nclass-mismatch = 0\n");
    conf.close();
    QSignalSpy reset(&checks, &QAbstractItemModel::modelReset);
    QVERIFY(model.update(s.path("sample.swd")));
    QCOMPARE(checks.rowCount(), before.size() - 1);
    QVERIFY(reset.count() >= 1);
    QCOMPARE(count_of(model, "class-mismatch"), -1);
}

QTEST_MAIN(TestChecks)
#include "test_checks.moc"
