// The journal through the model: what a new session finds, restores, discards or keeps aside,
// also after the session before was killed at a random point.
#include <QtTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "app_support.h"

using namespace app_test;

namespace {

const int W1 = 8, NOTE = 23;

// Every cell of every row as the table shows it (a save would end the journal).
QStringList cells(const TableModel& model)
{
    QStringList all;
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c) all << cell(model, r, c);
    return all;
}

// Correction number i of a fixed sequence; each one succeeds on week.swd.
bool correction(TableModel& model, int i)
{
    if (i % 5 == 4) return model.history()->undo();
    if (i % 3 == 0) return model.setData(model.index(i % 5, W1), QString::number(1 + i % 9));
    if (i == 7) {
        model.setSelectedRow(2);
        model.divideVehicle(5.0);
        return model.lastError().isEmpty();
    }
    return model.setData(model.index(i % 5, NOTE), QStringLiteral("note %1").arg(i));
}

}  // namespace

class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void a_new_session_restores_or_discards();
    void a_changed_file_keeps_its_journal_aside();
    void corrections_after_a_save_as_journal_for_the_new_file();
    void killed_sessions_lose_nothing_that_returned();
    void every_kept_journal_is_offered_oldest_first();
    void a_save_over_the_file_puts_the_undecided_aside_and_says_where();
    void a_restore_refuses_what_changed_since_naming_the_vehicle();
    void the_checks_see_the_restored_vehicles();
    void recent_files_are_read_within_bounds();
    void settings_files_are_never_written_through_a_link();
};

void TestJournal::a_new_session_restores_or_discards()
{
    Workspace ws;
    QStringList expected;
    {
        TableModel model;
        QVERIFY(model.update(ws.path("week.swd")));
        QCOMPARE(model.history()->pendingCorrections(), 0);
        for (int i = 0; i < 12; ++i) QVERIFY2(correction(model, i), qPrintable(QString::number(i)));
        expected = cells(model);
    }
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(model.history()->pendingCorrections(), 12);
    QVERIFY(!model.history()->pendingCorrectionsDate().isEmpty());
    QVERIFY(model.history()->restoreCorrections());
    QCOMPARE(model.history()->pendingCorrections(), 0);
    QVERIFY(model.history()->property("modified").toBool());
    QVERIFY(model.history()->property("canUndo").toBool());
    QCOMPARE(cells(model), expected);
    QVERIFY(!model.history()->restoreCorrections());

    // Going on in the restored journal; a new session finds all of it once more.
    QVERIFY(model.setData(model.index(0, NOTE), "after the restore"));
    const QStringList more = cells(model);
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(model.history()->pendingCorrections(), 13);
    QVERIFY(model.history()->restoreCorrections());
    QCOMPARE(cells(model), more);
    QVERIFY(model.update(ws.path("week.swd")));
    QVERIFY(model.history()->discardCorrections());
    QCOMPARE(model.history()->pendingCorrections(), 0);
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(model.history()->pendingCorrections(), 0);

    // A whole save ends the journal.
    QVERIFY(model.setData(model.index(0, NOTE), "saved"));
    QVERIFY(model.save());
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(model.history()->pendingCorrections(), 0);
}

void TestJournal::a_changed_file_keeps_its_journal_aside()
{
    Workspace ws;
    {
        TableModel model;
        QVERIFY(model.update(ws.path("week.swd")));
        QVERIFY(model.setData(model.index(0, NOTE), "one"));
    }
    {
        QFile f(ws.path("week.swd"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("\n");
    }
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(model.history()->pendingCorrections(), 0);
    QCOMPARE(model.history()->staleCorrections(), 1);
    QVERIFY(!model.history()->journalFolder().isEmpty());
    StderrCapture err;
    QVERIFY(!model.history()->restoreCorrections());
}

// The journal's keys are the vehicles' places in the file written, which a division before the
// save moves; the background save makes them on its worker.
void TestJournal::corrections_after_a_save_as_journal_for_the_new_file()
{
    for (bool background : {false, true}) {
        Workspace ws;
        const QString saved = ws.path("saved.swd");
        QStringList expected;
        {
            TableModel model;
            QVERIFY(model.update(ws.path("week.swd")));
            for (int i = 0; i < 8; ++i) QVERIFY2(correction(model, i), qPrintable(QString::number(i)));
            if (background) {
                TaskEnds finished(model);
                QVERIFY(finished(model.tasks()->save(saved, false)));
                QVERIFY(finished.wait(60000));
                QCOMPARE(finished.takeFirst().ok, true);
            } else {
                QVERIFY(model.save_as(saved, false));
            }
            QCOMPARE(model.getOpenedXmlName(), saved);
            // Both parts of the division before the save and a vehicle after them.
            for (int row : {2, 3, 4}) QVERIFY(model.setData(model.index(row, W1), QString::number(row)));
            // The division undone and done again: the rear part leaves and comes back under
            // its key in the file.
            for (int i = 0; i < 4; ++i) QVERIFY(model.history()->undo());
            QVERIFY(model.history()->redo());
            QVERIFY(model.setData(model.index(4, W1), "7"));
            expected = cells(model);
        }
        TableModel model;
        QVERIFY(model.update(saved));
        QCOMPARE(model.history()->pendingCorrections(), 9);
        QVERIFY(model.history()->restoreCorrections());
        QCOMPARE(cells(model), expected);
    }
}

// A child corrects through the model and tells each correction that returned; it is killed at
// a random moment, also in the middle of a journal write. The next session restores exactly
// the corrections that returned (and at most the one in flight, whose write was complete).
void TestJournal::killed_sessions_lose_nothing_that_returned()
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 12; ++round) {
        Workspace ws;
        int pipe_ends[2];
        QVERIFY(::pipe(pipe_ends) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(pipe_ends[0]);
            TableModel model;
            if (!model.update(ws.path("week.swd"))) ::_exit(2);
            for (int i = 0;; ++i) {
                if (!correction(model, i)) ::_exit(3);
                const char one = 1;
                if (::write(pipe_ends[1], &one, 1) != 1) ::_exit(4);
            }
        }
        ::close(pipe_ends[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 60000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY2(WIFSIGNALED(status), "the child stopped by itself");
        int returned = 0;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) returned += int(n);
        ::close(pipe_ends[0]);

        TableModel restored;
        QVERIFY(restored.update(ws.path("week.swd")));
        const int pending = restored.history()->pendingCorrections();
        qInfo("round %d: %d returned, %d in the journal", round, returned, pending);
        QVERIFY2(pending >= returned && pending <= returned + 1,
                 qPrintable(QString("%1 returned, %2 in the journal").arg(returned).arg(pending)));
        if (pending > 0) QVERIFY(restored.history()->restoreCorrections());

        Workspace fresh;
        TableModel replayed;
        QVERIFY(replayed.update(fresh.path("week.swd")));
        for (int i = 0; i < pending; ++i) QVERIFY(correction(replayed, i));
        QCOMPARE(cells(restored), cells(replayed));
        QVERIFY(restored.save());
        QVERIFY(replayed.save());
        QCOMPARE(read_file(ws.path("week.swd")), read_file(fresh.path("week.swd")));
    }
}

namespace {

// A session that types each note into its row and ends as a crash ends: its journal stays.
// With `later`, the journals it is offered are put off first ("Decide later").
void crashed_session(const QString& file, const QVector<QPair<int, QString>>& notes, bool later = false)
{
    TableModel model;
    QVERIFY(model.update(file));
    while (later && model.history()->pendingCorrections() > 0) QVERIFY(model.keptJournals()->deferCorrections());
    for (const auto& [row, text] : notes) QVERIFY(model.setData(model.index(row, NOTE), text));
}

}  // namespace

void TestJournal::every_kept_journal_is_offered_oldest_first()
{
    Workspace ws;
    const QString file = ws.path("week.swd");
    crashed_session(file, {{0, "older"}});
    crashed_session(file, {{1, "newer"}, {2, "newer"}}, true);

    TableModel model;
    QVERIFY(model.update(file));
    const QString as_opened = cell(model, 1, NOTE);
    QCOMPARE(model.keptJournals()->undecidedJournals(), 2);
    QCOMPARE(model.keptJournals()->offeredJournal(), 1);
    QCOMPARE(model.history()->pendingCorrections(), 1);
    QVERIFY(model.keptJournals()->deferCorrections());
    QCOMPARE(model.keptJournals()->offeredJournal(), 2);
    QCOMPARE(model.history()->pendingCorrections(), 2);
    QVERIFY(model.keptJournals()->deferCorrections());
    QCOMPARE(model.history()->pendingCorrections(), 0);
    QCOMPARE(model.keptJournals()->undecidedJournals(), 2);
    QVERIFY(!model.keptJournals()->deferCorrections());
    QVERIFY(model.keptJournals()->offerCorrectionsAgain());
    QCOMPARE(model.history()->pendingCorrections(), 1);

    QVERIFY(model.history()->restoreCorrections());
    QCOMPARE(cell(model, 0, NOTE), QStringLiteral("older"));
    QCOMPARE(model.keptJournals()->undecidedJournals(), 1);
    QCOMPARE(model.history()->pendingCorrections(), 2);
    QVERIFY(model.history()->discardCorrections());
    QCOMPARE(cell(model, 1, NOTE), as_opened);
    QCOMPARE(model.keptJournals()->undecidedJournals(), 0);
    QCOMPARE(model.history()->pendingCorrections(), 0);
    QVERIFY(model.history()->property("modified").toBool());

    // The restored one lives on in this session's journal; the discarded one is gone.
    QVERIFY(model.update(file));
    QCOMPARE(model.keptJournals()->undecidedJournals(), 1);
    QCOMPARE(model.history()->pendingCorrections(), 1);
}

void TestJournal::a_save_over_the_file_puts_the_undecided_aside_and_says_where()
{
    Workspace ws;
    const QString file = ws.path("week.swd");
    crashed_session(file, {{0, "kept for later"}});
    TableModel model;
    QVERIFY(model.update(file));
    QVERIFY(model.keptJournals()->deferCorrections());
    QVERIFY(model.setData(model.index(2, NOTE), "saved"));
    QSignalSpy notices(model.desk(), &ModelDesk::notice);
    QVERIFY(model.save());
    QCOMPARE(notices.size(), 1);
    const QString told = notices.takeFirst().at(0).toString();
    QVERIFY2(told.contains(QStringLiteral("no longer fits the saved file")) &&
                 told.contains(model.history()->journalFolder() + QStringLiteral("/stale")),
             qPrintable(told));
    QCOMPARE(model.keptJournals()->undecidedJournals(), 0);
    QCOMPARE(model.history()->staleCorrections(), 1);
    QVERIFY(model.update(file));
    QCOMPARE(model.keptJournals()->undecidedJournals(), 0);
    QCOMPARE(model.history()->staleCorrections(), 1);
}

// Two journals correct the same vehicle: the second one restored finds it changed by the first.
void TestJournal::a_restore_refuses_what_changed_since_naming_the_vehicle()
{
    Workspace ws;
    const QString file = ws.path("week.swd");
    crashed_session(file, {{0, "first journal"}});
    crashed_session(file, {{0, "second journal"}, {4, "second journal"}}, true);
    TableModel model;
    QVERIFY(model.update(file));
    QVERIFY(model.history()->restoreCorrections());
    QSignalSpy notices(model.desk(), &ModelDesk::notice);
    QVERIFY(model.history()->restoreCorrections());
    QCOMPARE(notices.size(), 1);
    const QString told = notices.takeFirst().at(0).toString();
    QVERIFY2(told.startsWith(QStringLiteral("1 correction of the journal was refused")) &&
                 told.contains(QStringLiteral("vehicle 1 of the file (2021-05-03-00-00-00-000)")),
             qPrintable(told));
    QCOMPARE(cell(model, 0, NOTE), QStringLiteral("first journal"));
    QCOMPARE(cell(model, 4, NOTE), QStringLiteral("second journal"));
    QCOMPARE(model.history()->historyPosition(), 2);
}

namespace {

QString state_file(const QString& name)
{
    return QFile::decodeName(qgetenv("XDG_STATE_HOME")) + QStringLiteral("/wimdesk/") + name;
}

void write_text(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

}  // namespace

// The window checks a file as it opens it; what a restore then changes is checked again, as it
// was when the corrections were made.
void TestJournal::the_checks_see_the_restored_vehicles()
{
    Workspace ws;
    QVariantList counts;
    QList<QVariantList> findings;
    {
        TableModel model;
        QVERIFY(model.update(ws.path("week.swd")));
        const QVariantList opened = model.checkList();
        for (int i = 0; i < 12; ++i) QVERIFY2(correction(model, i), qPrintable(QString::number(i)));
        counts = model.checkList();
        QVERIFY(counts != opened);  // the corrections change what the checks find
        for (int r = 0; r < model.rowCount(); ++r) findings << model.findings(r);
    }
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    model.checkList();
    QVERIFY(model.history()->restoreCorrections());
    QCOMPARE(model.checkList(), counts);
    QCOMPARE(model.rowCount(), findings.size());
    for (int r = 0; r < model.rowCount(); ++r) QCOMPARE(model.findings(r), findings[r]);
}

void TestJournal::recent_files_are_read_within_bounds()
{
    const QString recent = state_file(QStringLiteral("recent.conf"));
    QByteArray many = "[recent]\nfiles=";
    for (int i = 0; i < 20000; ++i) many += "/data/site-" + QByteArray::number(i) + ".swd, ";
    write_text(recent, many + "/data/last.swd\n");
    TableModel model;
    const QStringList files = model.desk()->recentFiles();
    QCOMPARE(files.size(), 10);
    QCOMPARE(files.first(), QStringLiteral("/data/site-0.swd"));
    QVERIFY2(
        model.stateFiles()->settingsNotes().join(' ').contains(QStringLiteral("lists 20001 files; only the 10 newest")),
        qPrintable(model.stateFiles()->settingsNotes().join(' ')));
    model.desk()->rememberFile(QStringLiteral("/data/new.swd"));
    QCOMPARE(QSettings(recent, QSettings::IniFormat).value("recent/files").toStringList().size(), 10);

    // Larger than any list wimdesk writes: not parsed at all.
    write_text(recent, "[recent]\nfiles=/data/a.swd\n" + QByteArray(2 << 20, ' '));
    QVERIFY(model.desk()->recentFiles().isEmpty());
    QVERIFY2(model.stateFiles()->settingsNotes().join(' ').contains(QStringLiteral("is larger than 1024 KiB")),
             qPrintable(model.stateFiles()->settingsNotes().join(' ')));
    QFile::remove(recent);
}

void TestJournal::settings_files_are_never_written_through_a_link()
{
    Workspace ws;
    const QString precious = ws.path("precious.txt");
    write_text(precious, "the operator's own notes\n");

    const QString recent = state_file(QStringLiteral("recent.conf"));
    QFile::remove(recent);
    QDir().mkpath(QFileInfo(recent).path());
    QVERIFY(QFile::link(precious, recent));
    {
        TableModel model;
        QSignalSpy notices(model.desk(), &ModelDesk::notice);
        QVERIFY(!model.desk()->rememberFile(ws.path("week.swd")));
        QCOMPARE(read_file(precious), QByteArray("the operator's own notes\n"));
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.at(0).at(0).toString().contains(QStringLiteral("is a symbolic link")),
                 qPrintable(notices.at(0).at(0).toString()));
        QVERIFY(model.desk()->recentFiles().isEmpty());
    }
    QFile::remove(recent);

    // The preferences: Qt's own settings file, which the scene's Settings write at exit.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCoreApplication::setOrganizationName(QStringLiteral("wimdesk"));
    QCoreApplication::setApplicationName(QStringLiteral("wimdesk"));
    const QString preferences = config.path() + QStringLiteral("/wimdesk/wimdesk.conf");
    QCOMPARE(QSettings().fileName(), preferences);
    QDir().mkpath(config.path() + QStringLiteral("/wimdesk"));
    QVERIFY(QFile::link(precious, preferences));
    const QString told = TableModel::keepPreferencesOwn();
    QVERIFY2(told.contains(preferences) && told.contains(QStringLiteral("is a symbolic link")), qPrintable(told));
    QVERIFY(TableModel().stateFiles()->settingsNotes().contains(told));
    {
        QSettings settings;
        settings.setValue(QStringLiteral("window/x"), 40);
        settings.sync();
        QCOMPARE(settings.value(QStringLiteral("window/x")).toInt(), 40);  // they work, for this run
    }
    QCOMPARE(read_file(precious), QByteArray("the operator's own notes\n"));
    QVERIFY(QFileInfo(preferences).isSymLink());

    // A preferences file larger than any wimdesk writes is not read either.
    const QString large = QSettings().fileName();
    write_text(large, "[window]\nx=1\n" + QByteArray(2 << 20, ' '));
    const QString larger = TableModel::keepPreferencesOwn();
    QVERIFY2(larger.contains(large) && larger.contains(QStringLiteral("is larger than 1024 KiB")), qPrintable(larger));
    QVERIFY(QSettings().fileName() != large);
    QCOMPARE(QFileInfo(large).size(), qint64(13 + (2 << 20)));
}

QTEST_MAIN(TestJournal)
#include "test_journal.moc"
