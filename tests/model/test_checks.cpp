// The checks through the model: findings by row, counts that follow every correction, stepping,
// suggested corrections and the view narrowed to the vehicles with findings.
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "app_support.h"
#include "checks.h"
#include "replacing_file.h"
#include "utilities.h"

using namespace app_test;

namespace {

const QString EXAMPLES = QStringLiteral(WIMDESK_FIXTURES "/../../examples/");

// A scratch copy of the bundled sample and its catalogue.
class SampleCopy {
public:
    SampleCopy()
    {
        QFile::copy(EXAMPLES + "sample.swd", path("sample.swd"));
        QFile::copy(EXAMPLES + "vehicle_classes.conf", path("vehicle_classes.conf"));
        QFile(path("sample.swd")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
};

int count_of(const TableModel& model, const QString& id)
{
    for (const QVariant& c : model.checkList())
        if (c.toMap()["id"] == id) return c.toMap()["count"].toInt();
    return -1;
}

bool has_finding(const TableModel& model, int row, const QString& id)
{
    for (const QVariant& f : model.findings(row))
        if (f.toMap()["check"] == id) return true;
    return false;
}

// Only these checks ticked.
void include_only(TableModel& model, const QStringList& ids)
{
    for (const QVariant& c : model.checkList())
        model.setCheckIncluded(c.toMap()["id"].toString(), ids.contains(c.toMap()["id"].toString()));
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
};

void TestChecks::counts_follow_each_suggested_correction()
{
    SampleCopy s;
    TableModel model;
    QVERIFY(model.update(s.path("sample.swd")));
    QCOMPARE(count_of(model, "ghost-axle"), 5);
    QCOMPARE(count_of(model, "two-vehicles"), 5);
    QSignalSpy changed(&model, &TableModel::findingsChanged);

    include_only(model, {"ghost-axle"});
    const int ghost = model.nextFinding(-1, false);
    QVERIFY(ghost >= 0);
    QCOMPARE(model.suggestionOf(ghost), QStringLiteral("ghost-axle"));
    const QVariantMap f = model.findings(ghost).at(0).toMap();
    QCOMPARE(f["check"].toString(), QStringLiteral("unclassified"));
    QVERIFY(has_finding(model, ghost, "ghost-axle"));
    changed.clear();
    QVERIFY(model.applySuggestion(ghost, "ghost-axle"));
    QVERIFY(changed.count() >= 1);
    QCOMPARE(count_of(model, "ghost-axle"), 4);
    QVERIFY(!has_finding(model, ghost, "ghost-axle"));
    QVERIFY(!has_finding(model, ghost, "unclassified"));
    QCOMPARE(model.index(ghost, 2).data().toString(), QStringLiteral("20"));  // class
    QVERIFY(model.rowMarks(ghost).value("findings").toStringList().isEmpty());

    // The deletion and the weights it gave back are one step; undone, the finding is back.
    QCOMPARE(model.history()->historyTexts().size(), 1);
    QVERIFY(model.history()->undo());
    QCOMPARE(count_of(model, "ghost-axle"), 5);
    QVERIFY(has_finding(model, ghost, "ghost-axle"));
    QVERIFY(model.rowMarks(ghost).value("findings").toStringList().first().startsWith("Ghost axle: axle 2"));
    QVERIFY(model.history()->redo());
    QCOMPARE(count_of(model, "ghost-axle"), 4);

    // A division adds the rear part in the next row; neither part has a finding of its own.
    include_only(model, {"two-vehicles"});
    const int two = model.nextFinding(-1, false);
    const int rows = model.rowCount();
    QVERIFY(model.applySuggestion(two, "two-vehicles"));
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
    const int heavy = model.nextFinding(-1, false);
    QVERIFY(!model.applySuggestion(heavy, "overload"));
    QCOMPARE(model.lastError(), QStringLiteral("No correction to make"));
    QVERIFY(!model.applySuggestion(heavy, "ghost-axle"));
    QVERIFY(model.lastErrorDetail().contains("ghost-axle"));
}

void TestChecks::stepping_goes_round_the_view_through_ticked_findings()
{
    SampleCopy s;
    TableModel model;
    QVERIFY(model.update(s.path("sample.swd")));
    include_only(model, {"ghost-axle"});
    QList<int> rows;
    for (int r = model.nextFinding(-1, false); r >= 0 && !rows.contains(r); r = model.nextFinding(r, false)) rows << r;
    QCOMPARE(rows.size(), 5);
    for (int i = 1; i < rows.size(); ++i) QVERIFY(rows[i - 1] < rows[i]);
    QCOMPARE(model.nextFinding(rows.last(), false), rows.first());  // round the view
    QCOMPARE(model.nextFinding(rows.first(), true), rows.last());
    QCOMPARE(model.nextFinding(-1, true), rows.last());

    // Sorting changes the order of stepping with the rows.
    model.sort(3);  // by speed
    QList<int> sorted;
    for (int r = model.nextFinding(-1, false); r >= 0 && !sorted.contains(r); r = model.nextFinding(r, false))
        sorted << r;
    QCOMPARE(sorted.size(), 5);

    include_only(model, {});
    QCOMPARE(model.nextFinding(-1, false), -1);
}

void TestChecks::view_narrowed_to_findings_within_the_filter_limits()
{
    SampleCopy s;
    TableModel model;
    QVERIFY(model.update(s.path("sample.swd")));
    include_only(model, {"ghost-axle", "two-vehicles"});
    model.filterWithFindings(no_limits(), false, true);
    QCOMPARE(model.rowCount(), 10);
    for (int r = 0; r < model.rowCount(); ++r) QVERIFY(!model.findings(r).isEmpty());

    QVariantList lane2 = no_limits();
    lane2[2] = lane2[3] = "2";  // lane from 2 to 2
    model.filterWithFindings(lane2, false, true);
    QCOMPARE(model.rowCount(), 3);  // the records of lane 2 among the ten
    for (int r = 0; r < model.rowCount(); ++r) QCOMPARE(model.index(r, 1).data().toString(), QStringLiteral("2"));

    // Sorting keeps the narrowed view, as it keeps a filter; without the findings it is the filter.
    model.sort(3);
    QCOMPARE(model.rowCount(), 3);
    model.filterWithFindings(lane2, false, false);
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
    for (int r = model.nextFinding(-1, false); r >= 0; r = model.nextFinding(r, false)) {
        QVERIFY(model.applySuggestion(r, model.suggestionOf(r)));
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
    QVERIFY(model.checksError().contains("wimdesk_checks.conf: [thresholds] ghost_max_gap: no such key"));
    QCOMPARE(count_of(model, "ghost-axle"), 5);

    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[enabled]\nclass-mismatch = 0\n[plausible]\nmax_speed__kmh = 80\n");
    conf.close();
    QVERIFY(model.update(s.path("sample.swd")));
    QCOMPARE(model.checksError(), QString());
    QCOMPARE(count_of(model, "class-mismatch"), -1);  // switched off: not listed
    // The questions about typed values ask by the same bounds as the implausible check.
    QVERIFY(model.columns()->plausibility(0, 3, "100") != QString());
    QVERIFY(count_of(model, "implausible") > 0);
}

QTEST_MAIN(TestChecks)
#include "test_checks.moc"
