// Saving: what is written, where, and that a failed write leaves the target as it was.
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <memory>

#include "app_support.h"
#include "error.h"
#include "replacing_file.h"

using namespace app_test;

namespace {

int vehicle_count(const QByteArray& swd) { return swd.count("<vehicle>"); }

// week.swd with unequal weights in the groups of the truck and of the semi-trailer: opening
// equalises two vehicles.
void write_unequal_groups(const QString& path)
{
    QByteArray text = read_file(path);
    text.replace("<w>98.1</w><w>98.1</w><w>98.1</w>", "<w>98.1</w><w>90</w><w>106.2</w>");
    text.replace("<w>80</w><w>80</w><w>80</w>", "<w>80</w><w>70</w><w>90</w>");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Another program's write: other bytes, or the same bytes under another modification time.
void rewrite(const QString& path, const QByteArray& bytes, qint64 seconds_earlier)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(
        file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds_earlier), QFileDevice::FileModificationTime));
}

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
    void view_only_window_writes_no_file();
    void only_equalisation_pending();
    void file_changed_on_disk_since_opening();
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

// A window that views the file while another corrects it writes no file: every save is refused
// with the other's name, the file keeps its bytes and no other file is made.
void TestSave::view_only_window_writes_no_file()
{
    Workspace ws;
    write_unequal_groups(ws.path("week.swd"));
    const QByteArray before = read_file(ws.path("week.swd"));
    TableModel first;
    QVERIFY(first.update(ws.path("week.swd")));
    TableModel second;
    QVERIFY(second.update(ws.path("week.swd")));
    const QString other = second.history()->correctedElsewhere();
    QVERIFY(!other.isEmpty());
    QVERIFY(second.history()->modified());  // equalised: Save would rewrite the raw weights

    StderrCapture err;
    second.tasks()->setBackgroundFrom("save", 0);
    const QString copy = ws.path("copy.swd");
    const std::function<bool()> saves[] = {
        [&] { return second.save(); },
        [&] { return second.save_as(copy, false); },
        [&] { return second.save_as(copy, true); },
        [&] { return second.tasks()->save(ws.path("week.swd"), false)->running(); },
        [&] { return second.tasks()->save(copy, true)->running(); },
        [&] { return second.desk()->copyCatalogue(ws.path("sub/copy.swd")); },
    };
    QVERIFY(QDir(ws.folder()).mkdir("sub"));
    for (const auto& save : saves) {
        QVERIFY(!save());
        QCOMPARE(second.lastError(), "Cannot save: " + other + " corrects this file");
        QVERIFY(!second.lastErrorDetail().isEmpty());
    }
    QVERIFY(!second.tasks()->busy());
    QCOMPARE(read_file(ws.path("week.swd")), before);
    QCOMPARE(second.getOpenedXmlName(), ws.path("week.swd"));
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(QDir(ws.path("sub")).isEmpty());
    QVERIFY(first.save());  // the instance that corrects it writes
}

// Whether nothing but the equalisation at opening would be written, and for how many vehicles.
void TestSave::only_equalisation_pending()
{
    Workspace ws({"week.swd", "cold.swd"});
    write_unequal_groups(ws.path("week.swd"));
    const QByteArray unequal = read_file(ws.path("week.swd"));
    TableModel model;
    QCOMPARE(model.saveQuestions()->equalisationOnly(), 0);
    QVERIFY(model.update(ws.path("week.swd")));
    QVERIFY(model.history()->modified());
    QCOMPARE(model.saveQuestions()->equalisationOnly(), 2);
    QVERIFY(model.setData(model.index(0, 23), "checked"));
    QCOMPARE(model.saveQuestions()->equalisationOnly(), 0);  // the operator's own correction is pending
    QVERIFY(model.history()->undo());
    QCOMPARE(model.saveQuestions()->equalisationOnly(), 2);
    QVERIFY(model.save());
    QCOMPARE(model.saveQuestions()->equalisationOnly(), 0);  // the file holds the means now
    QVERIFY(!model.history()->modified());

    rewrite(ws.path("week.swd"), unequal, 60);
    QVERIFY(model.update(ws.path("week.swd")));
    QCOMPARE(model.saveQuestions()->equalisationOnly(), 2);
    QVariantList limits = no_limits();
    limits[2] = limits[3] = "2";  // lane 2: the truck alone
    model.filter(limits, false);
    QVERIFY(model.save_as(ws.path("lane2.swd"), true));
    QCOMPARE(model.saveQuestions()->equalisationOnly(), 0);  // the open file lacks the vehicles the filter hid

    QVERIFY(model.update(ws.path("cold.swd")));
    QCOMPARE(model.saveQuestions()->equalisationOnly(), 0);
}

// What the scene shows before Save overwrites a file another program changed: the size and time
// the window knew and those on disk now; nothing once this window wrote the file itself.
void TestSave::file_changed_on_disk_since_opening()
{
    Workspace ws;
    const QString path = ws.path("week.swd");
    const QByteArray original = read_file(path);
    TableModel model;
    QCOMPARE(model.saveQuestions()->changedOnDisk(), QVariantMap());
    QVERIFY(model.update(path));
    QCOMPARE(model.saveQuestions()->changedOnDisk(), QVariantMap());
    const QDateTime opened_time = QFileInfo(path).lastModified();

    rewrite(path, original + "<!-- appended -->\n", 3600);
    QVariantMap change = model.saveQuestions()->changedOnDisk();
    QCOMPARE(change.value("exists").toBool(), true);
    QCOMPARE(change.value("openedSize").toDouble(), double(original.size()));
    QCOMPARE(change.value("size").toDouble(), double(original.size() + 18));
    QCOMPARE(change.value("openedTime").toDateTime().toSecsSinceEpoch(), opened_time.toSecsSinceEpoch());
    QCOMPARE(change.value("time").toDateTime().toSecsSinceEpoch(), QFileInfo(path).lastModified().toSecsSinceEpoch());
    QVERIFY(model.save());  // the contract's save writes all the same; the question is the scene's
    QCOMPARE(model.saveQuestions()->changedOnDisk(), QVariantMap());

    rewrite(path, read_file(path), 7200);  // the same bytes, another time
    QVERIFY(!model.saveQuestions()->changedOnDisk().isEmpty());
    TaskEnds finished(model);
    QVERIFY(finished(model.tasks()->save(path, false)));
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.takeFirst().ok, true);
    QCOMPARE(model.saveQuestions()->changedOnDisk(), QVariantMap());

    // Replaced by another file of the same size and time.
    const QDateTime time = QFileInfo(path).lastModified();
    const QByteArray saved = read_file(path);
    QVERIFY(QFile::rename(path, ws.path("moved.swd")));
    QFile copy(path);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(saved);
    QVERIFY(copy.flush());
    QVERIFY(copy.setFileTime(time, QFileDevice::FileModificationTime));
    copy.close();
    QCOMPARE(QFileInfo(path).lastModified(), time);
    QVERIFY(!model.saveQuestions()->changedOnDisk().isEmpty());

    QVERIFY(QFile::remove(path));
    change = model.saveQuestions()->changedOnDisk();
    QCOMPARE(change.value("exists").toBool(), false);
    QVERIFY(!change.contains("size"));
    QCOMPARE(change.value("openedSize").toDouble(), double(saved.size()));

    QVERIFY(model.save_as(ws.path("elsewhere.swd"), false));
    QCOMPARE(model.saveQuestions()->changedOnDisk(), QVariantMap());
}

QTEST_MAIN(TestSave)
#include "test_save.moc"
