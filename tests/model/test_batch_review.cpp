// The log of `swdtool fix` reviewed beside the file it wrote: its lines matched to the vehicles,
// each correction undone as one step of the history, and a log that does not fit refused.
#include <QAbstractItemModelTester>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "app_support.h"
#include "replacing_file.h"
#include "utilities.h"
#include "vehicle_boundaries.h"

using namespace app_test;

namespace {

const QString EXAMPLES = QStringLiteral(WIMDESK_FIXTURES "/../../examples/");

// A scratch copy of the bundled sample, corrected by swdtool fix into fixed.swd with its log.
class FixedSample {
public:
    explicit FixedSample(const QString& only = QStringLiteral("ghost-axle,two-vehicles,gvw-sum"))
    {
        QFile::copy(EXAMPLES + "sample.swd", path("sample.swd"));
        QFile::copy(EXAMPLES + "vehicle_classes.conf", path("vehicle_classes.conf"));
        QFile(path("sample.swd")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QProcess fix;
        fix.start(QStringLiteral(WIMDESK_SWDTOOL), {"fix", path("sample.swd"), "--only", only, "-o", path("fixed.swd"),
                                                    "--log", path("fix.jsonl"), "-q"});
        fixed = fix.waitForFinished(60000) && fix.exitCode() == 0;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    bool fixed = false;

private:
    QTemporaryDir dir;
};

// The bytes of the vehicle at a 1-based position of a file.
QByteArray vehicle_in(const QString& file, int position)
{
    const std::string bytes = read_text(file.toStdString());
    const auto spans = wimdesk::scan_vehicle_boundaries(bytes).vehicles;
    if (position < 1 || size_t(position) > spans.size()) return {};
    const auto& span = spans[size_t(position) - 1];
    return QByteArray::fromStdString(bytes.substr(span.begin, span.end - span.begin));
}

// The file as a save writes it with its weights as stored (opening equalises none).
QString saved_as_stored(const QString& file, const QString& classes, const QString& to)
{
    wimdesk::LoadOptions stored;
    stored.equalise = false;
    const wimdesk::SWD doc(file.toStdString(), classes.toStdString(), stored);
    wimdesk::write_file_replacing(to.toStdString(),
                                  [&](const wimdesk::ChunkSink& sink) { doc.get_swd_generator(sink, false); });
    return to;
}

int vehicles_in(const QString& file)
{
    return int(wimdesk::scan_vehicle_boundaries(read_text(file.toStdString())).vehicles.size());
}

QVariant role(const ModelBatchReview& batch, int entry, int r) { return batch.data(batch.index(entry), r); }

// The first entry that says this of the check.
int entry_of(const ModelBatchReview& batch, const QString& check, const QString& result)
{
    for (int i = 0; i < batch.count(); ++i)
        if (role(batch, i, ModelBatchReview::CheckRole) == check &&
            role(batch, i, ModelBatchReview::ResultRole) == result)
            return i;
    return -1;
}

void write_text(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

}  // namespace

class TestBatchReview : public QObject {
    Q_OBJECT

private slots:
    void the_log_lists_each_vehicle_the_batch_considered();
    void undoing_a_correction_puts_the_file_reads_vehicle_back_as_one_step();
    void a_log_that_does_not_fit_the_open_file_is_refused_with_its_cause();
};

void TestBatchReview::the_log_lists_each_vehicle_the_batch_considered()
{
    FixedSample s;
    QVERIFY(s.fixed);
    TableModel model;
    ModelBatchReview& batch = *model.batch();
    QAbstractItemModelTester tester(&batch, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(model.update(s.path("fixed.swd")));
    QCOMPARE(batch.folder(), QUrl::fromLocalFile(QFileInfo(s.path("fixed.swd")).absolutePath()));
    QSignalSpy loaded(&batch, &ModelBatchReview::loadedChanged);
    QVERIFY2(batch.open(QUrl::fromLocalFile(s.path("fix.jsonl")).toString()), qPrintable(model.lastErrorDetail()));
    QCOMPARE(loaded.count(), 1);
    QVERIFY(batch.loaded());
    QCOMPARE(batch.count(), int(read_file(s.path("fix.jsonl")).count('\n')));

    const int ghost = entry_of(batch, "ghost-axle", "corrected");
    QVERIFY(ghost >= 0);
    QCOMPARE(role(batch, ghost, ModelBatchReview::CorrectionRole).toString(),
             QStringLiteral("Delete axle 2 → class 20, C2"));
    QVERIFY(role(batch, ghost, ModelBatchReview::ChangesTextRole).toString().contains("wim/cls: 140 → 20"));
    QVERIFY(role(batch, ghost, ModelBatchReview::CanUndoRole).toBool());
    QVERIFY(!role(batch, ghost, ModelBatchReview::UndoneRole).toBool());
    const int output = role(batch, ghost, ModelBatchReview::OutputPositionsRole).toList().front().toInt();
    QCOMPARE(model.rowOfVehicle(role(batch, ghost, ModelBatchReview::VehicleRole).toDouble()), output - 1);
    QCOMPARE(batch.rowOfEntry(ghost), output - 1);
    QCOMPARE(batch.entryOfRow(output - 1), ghost);
    QCOMPARE(model.data(model.index(output - 1, 0), Qt::DisplayRole),
             QVariant(cell(model, batch.rowOfEntry(ghost), 0)));

    const int division = entry_of(batch, "two-vehicles", "corrected");
    QVERIFY(division >= 0);
    const QVariantList parts = role(batch, division, ModelBatchReview::OutputPositionsRole).toList();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(batch.entryOfRow(parts[1].toInt() - 1), division);
    QVERIFY(role(batch, division, ModelBatchReview::ChangesTextRole).toString().contains("part 2: "));

    // Only equalised by the save: nothing of the batch's own to undo.
    const int equalised = entry_of(batch, "", "equalised");
    QVERIFY(equalised >= 0);
    QVERIFY(!role(batch, equalised, ModelBatchReview::CanUndoRole).toBool());
    QVERIFY(!batch.undoCorrection(equalised));
    QCOMPARE(model.lastError(), QStringLiteral("Only a batch correction can be undone"));
    QVERIFY(model.lastErrorDetail().contains("only wrote its equalised groups"));
    QCOMPARE(model.history()->historyPosition(), 0);

    // Stepping goes round the list.
    QCOMPARE(batch.nextEntry(-1, false), 0);
    QCOMPARE(batch.nextEntry(batch.count() - 1, false), 0);
    QCOMPARE(batch.nextEntry(0, true), batch.count() - 1);

    // Another file opened: the log goes with the document it was read for.
    QVERIFY(model.update(s.path("sample.swd")));
    QVERIFY(!batch.loaded());
    QCOMPARE(batch.count(), 0);
}

void TestBatchReview::undoing_a_correction_puts_the_file_reads_vehicle_back_as_one_step()
{
    FixedSample s;
    QVERIFY(s.fixed);
    const struct {
        const char* name;
        const char* check;
        int rows_gone;
    } kinds[] = {{"a deleted ghost axle", "ghost-axle", 0}, {"a division merged back", "two-vehicles", 1}};
    for (const auto& kind : kinds) {
        qInfo("%s", kind.name);
        const QString saved = s.path(QStringLiteral("undone-%1.swd").arg(kind.check));
        int position = 0;
        {
            TableModel model;
            ModelBatchReview& batch = *model.batch();
            QVERIFY(model.update(s.path("fixed.swd")));
            QVERIFY(batch.open(s.path("fix.jsonl")));
            const int entry = entry_of(batch, kind.check, "corrected");
            QVERIFY(entry >= 0);
            position = role(batch, entry, ModelBatchReview::PositionRole).toInt();
            const int rows = model.rowCount();
            QSignalSpy undone(&batch, &QAbstractItemModel::dataChanged);

            QVERIFY2(batch.undoCorrection(entry), qPrintable(model.lastError()));
            QCOMPARE(model.lastError(), QString());
            QCOMPARE(model.rowCount(), rows - kind.rows_gone);
            QCOMPARE(model.history()->historyPosition(), 1);
            QVERIFY(model.history()->undoText().startsWith("undoing the batch correction “"));
            QVERIFY(model.history()->modified());
            QCOMPARE(model.getSelectedRow(), batch.rowOfEntry(entry));
            QVERIFY(role(batch, entry, ModelBatchReview::UndoneRole).toBool());
            QVERIFY(!role(batch, entry, ModelBatchReview::CanUndoRole).toBool());
            QVERIFY(undone.count() > 0);
            QVERIFY(!batch.undoCorrection(entry));
            QCOMPARE(model.history()->historyPosition(), 1);

            // The history's undo takes the batch's correction back in, and redo out again.
            QVERIFY(model.history()->undo());
            QCOMPARE(model.rowCount(), rows);
            QVERIFY(role(batch, entry, ModelBatchReview::CanUndoRole).toBool());
            QVERIFY(model.history()->redo());
            QCOMPARE(model.rowCount(), rows - kind.rows_gone);

            QVERIFY(model.save_as(saved, false));
        }
        // The saved vehicle is the file read's as a save writes it, its weights as stored (they
        // were equalised); the others are as fix wrote them.
        const QString stored =
            saved_as_stored(s.path("sample.swd"), s.path("vehicle_classes.conf"), s.path("stored.swd"));
        QCOMPARE(vehicle_in(saved, position), vehicle_in(stored, position));
        QVERIFY(vehicle_in(saved, position - 1) == vehicle_in(s.path("fixed.swd"), position - 1));
        QCOMPARE(vehicles_in(saved), vehicles_in(s.path("fixed.swd")) - kind.rows_gone);
    }

    // The step is in the journal like every other: a window that closes without saving leaves it.
    {
        TableModel model;
        QVERIFY(model.update(s.path("fixed.swd")));
        QVERIFY(model.batch()->open(s.path("fix.jsonl")));
        QVERIFY(model.batch()->undoCorrection(entry_of(*model.batch(), "two-vehicles", "corrected")));
    }
    TableModel next;
    QVERIFY(next.update(s.path("fixed.swd")));
    QCOMPARE(next.history()->pendingCorrections(), 1);
    QVERIFY(next.history()->restoreCorrections());
    QCOMPARE(next.rowCount(), vehicles_in(s.path("fixed.swd")) - 1);
}

void TestBatchReview::a_log_that_does_not_fit_the_open_file_is_refused_with_its_cause()
{
    FixedSample s;
    QVERIFY(s.fixed);
    FixedSample ghosts_only(QStringLiteral("ghost-axle"));
    QVERIFY(ghosts_only.fixed);
    const QByteArray log = read_file(s.path("fix.jsonl"));
    QByteArray other_time = log;
    other_time.replace("\"time\":\"2023-03-06-09-47-24-395\"", "\"time\":\"2023-03-06-09-47-24-396\"");
    QVERIFY(other_time != log);
    write_text(s.path("other-time.jsonl"), other_time);
    write_text(s.path("broken.jsonl"), log.left(log.indexOf('\n') + 1) + "{\"position\": 3,\n");
    write_text(s.path("empty.jsonl"), "\n");
    QByteArray two_files = log;
    two_files.replace(s.path("sample.swd").toUtf8(), s.path("a.swd").toUtf8());
    write_text(s.path("two-files.jsonl"), two_files + log);

    const struct {
        const char* name;
        QString file, log, message, detail;
    } misfits[] = {
        {"the file the batch read, with divisions before", s.path("sample.swd"), s.path("fix.jsonl"),
         "The log does not fit this file", "; the log's line of vehicle 82 says time \"2023-03-06-12-45-05-182\""},
        {"the file the batch read, no division", ghosts_only.path("sample.swd"), ghosts_only.path("fix.jsonl"),
         "The log does not fit this file", "none of its 5 corrections is in it"},
        {"a line of another time", s.path("fixed.swd"), s.path("other-time.jsonl"), "The log does not fit this file",
         "says time \"2023-03-06-09-47-24-396\", lane \"2\""},
        {"a line cut off", s.path("fixed.swd"), s.path("broken.jsonl"), "The log cannot be read",
         "line 2 is no JSON object"},
        {"no line", s.path("fixed.swd"), s.path("empty.jsonl"), "The log cannot be read", "no line of a vehicle"},
        {"no log", s.path("fixed.swd"), s.path("none.jsonl"), "The log cannot be read", "none.jsonl"},
        {"a log of files of other names", s.path("fixed.swd"), s.path("two-files.jsonl"),
         "The log does not fit this file", "it logs 2 files, and none of them named fixed.swd"},
    };
    for (const auto& m : misfits) {
        qInfo("%s", m.name);
        TableModel model;
        QVERIFY(model.update(m.file));
        QVERIFY(!model.batch()->open(m.log));
        QCOMPARE(model.lastError(), m.message);
        QVERIFY2(model.lastErrorDetail().contains(m.detail), qPrintable(model.lastErrorDetail()));
        QVERIFY(!model.batch()->loaded());
        QCOMPARE(model.batch()->count(), 0);
    }

    // A log of several files is read for the one of the open file's name.
    write_text(s.path("two-files.jsonl"),
               two_files.replace(s.path("a.swd").toUtf8(), s.path("fixed.swd").toUtf8()) + log);
    TableModel model;
    QVERIFY(model.update(s.path("fixed.swd")));
    QVERIFY2(model.batch()->open(s.path("two-files.jsonl")), qPrintable(model.lastErrorDetail()));
    QCOMPARE(model.batch()->count(), int(log.count('\n')));
}

QTEST_MAIN(TestBatchReview)
#include "test_batch_review.moc"
