// Saving: what is written, where, and that a failed write leaves the target as it was.
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "app_support.h"
#include "error.h"
#include "replacing_file.h"

using namespace app_test;

namespace {

int vehicle_count(const QByteArray& swd) { return swd.count("<vehicle>"); }

}  // namespace

class TestSave : public QObject {
    Q_OBJECT

private slots:
    void save_as_filtered_then_save_writes_every_vehicle();
    void save_writes_corrections_to_the_opened_file();
    void failed_write_keeps_the_target_data();
    void failed_write_keeps_the_target();
    void stream_failing_part_way_leaves_no_trace();
    void overwritten_file_keeps_its_permissions();
};

void TestSave::save_as_filtered_then_save_writes_every_vehicle()
{
    Workspace ws;
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QVariantList limits = no_limits();
    limits[2] = limits[3] = "1";  // lane 1 only
    model.filter(limits, false);
    QCOMPARE(model.rowCount(), 2);
    const QByteArray original = read_file(ws.path("week.swd"));

    Notices notices(model);
    QVERIFY(model.save_as(ws.path("lane1.swd"), true));
    QCOMPARE(notices.take(), QStringList({"layoutAboutToBeChanged rows=2", "layoutChanged rows=2"}));
    QCOMPARE(model.getOpenedXmlName(), ws.path("lane1.swd"));
    const QByteArray lane1 = read_file(ws.path("lane1.swd"));
    QCOMPARE(vehicle_count(lane1), 2);
    QVERIFY(lane1.startsWith("<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n"));
    QVERIFY(lane1.contains("first car") && lane1.contains("semi") && !lane1.contains("truck"));

    QVERIFY(model.save());
    QCOMPARE(notices.take(), QStringList());
    QCOMPARE(vehicle_count(read_file(ws.path("lane1.swd"))), 5);
    QCOMPARE(read_file(ws.path("week.swd")), original);
    QCOMPARE(model.rowCount(), 2);  // the view stays filtered
    QCOMPARE(ws.entries(), QStringList({"lane1.swd", "vehicle_classes.conf", "week.swd"}));
}

void TestSave::save_writes_corrections_to_the_opened_file()
{
    Workspace ws;
    TableModel model;
    QVERIFY(model.update("file:" + ws.path("week.swd")));
    QVERIFY(model.setData(model.index(1, 23), "weighed twice"));
    Notices notices(model);
    QVERIFY(model.save());
    QCOMPARE(notices.take(), QStringList());

    TableModel reopened;
    QVERIFY(reopened.update(ws.path("week.swd")));
    QCOMPARE(reopened.rowCount(), 5);
    QCOMPARE(cell(reopened, 1, 23), QString("weighed twice"));
    QCOMPARE(cell(reopened, 1, 0), QString("2021-05-03-12-34-56-5"));
}

// The ways a save can fail; in each the target keeps its bytes and nothing else is left behind.
void TestSave::failed_write_keeps_the_target_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the stream fails before its first chunk") << "nameless";
    QTest::newRow("the disk fills part-way") << "full";
    QTest::newRow("the target is a folder") << "folder";
    QTest::newRow("the target's folder does not exist") << "no folder";
}

void TestSave::failed_write_keeps_the_target()
{
    QFETCH(QString, how);
    Workspace ws({"week.swd", "nameless.swd"});
    QDir(ws.folder()).mkdir("sub.swd");
    TableModel model;
    QVERIFY(model.update(ws.path(how == "nameless" ? "nameless.swd" : "week.swd")));
    const QString opened = model.getOpenedXmlName();
    const QByteArray before = read_file(opened);
    const QStringList entries = ws.entries();
    Notices notices(model);

    bool written = true;
    StderrCapture err;
    if (how == "nameless") {
        written = model.save();
    } else if (how == "full") {
        // Files may grow to 200 bytes: the header fits, the first vehicles don't.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 200;
        setrlimit(RLIMIT_FSIZE, &small);
        written = model.save();
        setrlimit(RLIMIT_FSIZE, &old);
    } else if (how == "folder") {
        written = model.save_as(ws.path("sub.swd"), false);
    } else {
        written = model.save_as(ws.path("missing/out.swd"), false);
    }
    const QString message = err.text();

    QVERIFY(!written);
    QVERIFY2(!message.isEmpty(), "the failure's message belongs on the error output");
    QCOMPARE(notices.take(), QStringList());
    QCOMPARE(model.getOpenedXmlName(), opened);
    QCOMPARE(read_file(opened), before);
    QCOMPARE(ws.entries(), entries);
    QVERIFY(QFileInfo(ws.path("sub.swd")).isDir());
    QVERIFY(QDir(ws.path("sub.swd")).isEmpty());
}

void TestSave::stream_failing_part_way_leaves_no_trace()
{
    Workspace ws;
    const QByteArray before = read_file(ws.path("week.swd"));
    const QStringList entries = ws.entries();
    const std::string target = QFile::encodeName(ws.path("week.swd")).toStdString();
    try {
        wimdesk::write_file_replacing(target, [](const wimdesk::ChunkSink& sink) {
            sink("<?xml version=\"1.0\" ?>\n");
            sink(std::string(200000, ' '));  // past the gathering buffer: really on the disk
            throw wimdesk::Error("Stream broke");
        });
        QFAIL("the producer's failure must reach the caller");
    } catch (const wimdesk::Error& e) {
        QCOMPARE(QString(e.what()), QString("Stream broke"));
    }
    QCOMPARE(read_file(ws.path("week.swd")), before);
    QCOMPARE(ws.entries(), entries);

    wimdesk::write_file_replacing(target, [](const wimdesk::ChunkSink& sink) {
        sink("one ");
        sink(std::string(70000, 'x'));
        sink(" two");
    });
    const QByteArray after = read_file(ws.path("week.swd"));
    QCOMPARE(after.size(), 70008);
    QVERIFY(after.startsWith("one x") && after.endsWith("x two"));
    QCOMPARE(ws.entries(), entries);
}

void TestSave::overwritten_file_keeps_its_permissions()
{
    Workspace ws;
    QVERIFY(::chmod(QFile::encodeName(ws.path("week.swd")).constData(), 0640) == 0);
    TableModel model;
    QVERIFY(model.update(ws.path("week.swd")));
    QVERIFY(model.save());
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(ws.path("week.swd")).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 07777), 0640);
}

QTEST_MAIN(TestSave)
#include "test_save.moc"
