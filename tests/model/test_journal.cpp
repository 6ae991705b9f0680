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
    if (i % 5 == 4) return model.undo();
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
    void killed_sessions_lose_nothing_that_returned();
};

void TestJournal::a_new_session_restores_or_discards()
{
    Workspace ws;
    QStringList expected;
    {
        TableModel model;
        QVERIFY(model.update(ws.path("week.swd")));
        QCOMPARE(model.pendingCorrections(), 0);
        for (int i = 0; i < 12; ++i) QVERIFY2(correction(model, i), qPrintable(QString::number(i)));
        expected = cells(model);
    }
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(model.pendingCorrections(), 12);
    QVERIFY(!model.pendingCorrectionsDate().isEmpty());
    QVERIFY(model.restoreCorrections());
    QCOMPARE(model.pendingCorrections(), 0);
    QVERIFY(model.property("modified").toBool());
    QVERIFY(model.property("canUndo").toBool());
    QCOMPARE(cells(model), expected);
    QVERIFY(!model.restoreCorrections());

    // Going on in the restored journal; a new session finds all of it once more.
    QVERIFY(model.setData(model.index(0, NOTE), "after the restore"));
    const QStringList more = cells(model);
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(model.pendingCorrections(), 13);
    QVERIFY(model.restoreCorrections());
    QCOMPARE(cells(model), more);
    QVERIFY(model.update(ws.path("week.swd")));
    QVERIFY(model.discardCorrections());
    QCOMPARE(model.pendingCorrections(), 0);
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(model.pendingCorrections(), 0);

    // A whole save ends the journal.
    QVERIFY(model.setData(model.index(0, NOTE), "saved"));
    QVERIFY(model.save());
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(model.pendingCorrections(), 0);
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
    QCOMPARE(model.pendingCorrections(), 0);
    QCOMPARE(model.staleCorrections(), 1);
    QVERIFY(!model.journalFolder().isEmpty());
    StderrCapture err;
    QVERIFY(!model.restoreCorrections());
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
        const int pending = restored.pendingCorrections();
        qInfo("round %d: %d returned, %d in the journal", round, returned, pending);
        QVERIFY2(pending >= returned && pending <= returned + 1,
                 qPrintable(QString("%1 returned, %2 in the journal").arg(returned).arg(pending)));
        if (pending > 0) QVERIFY(restored.restoreCorrections());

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

QTEST_MAIN(TestJournal)
#include "test_journal.moc"
