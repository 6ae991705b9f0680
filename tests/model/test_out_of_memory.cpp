// Memory that runs out inside an invokable: the window is told what ran out while doing what,
// no call is left half done, and the next call works.
#include <QtTest>

#include <functional>

#include "app_support.h"
#include "failing_allocation.h"

using namespace app_test;

class TestOutOfMemory : public QObject {
    Q_OBJECT

private slots:
    void a_refused_allocation_leaves_the_model_usable_data();
    void a_refused_allocation_leaves_the_model_usable();
};

namespace {

QString every_cell(const TableModel& model)
{
    QString out = QString::number(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c) out += "|" + cell(model, r, c);
    return out;
}

// Given the path of a file beside the open one; judged by lastError().
using Operation = std::function<void(TableModel&, const QString&)>;

}  // namespace

Q_DECLARE_METATYPE(Operation)

void TestOutOfMemory::a_refused_allocation_leaves_the_model_usable_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("in_libxml2");  // libxml2's own allocations refused, not operator new
    const Operation update([](TableModel& m, const QString& other) { m.update(other); });
    QTest::newRow("update") << update << false;
    QTest::newRow("update in libxml2") << update << true;
    QTest::newRow("sort") << Operation([](TableModel& m, const QString&) { m.sort(7); }) << false;
    QVariantList limits = no_limits();
    limits[0] = "1";
    QTest::newRow("filter") << Operation([limits](TableModel& m, const QString&) { m.filter(limits, false); }) << false;
    QTest::newRow("save_as") << Operation([](TableModel& m, const QString& other) {
        m.save_as(other + ".copy", false);
    }) << false;
    QTest::newRow("splitAxle") << Operation([](TableModel& m, const QString&) { m.splitAxle(0); }) << false;
}

// Each allocation of the call in turn is refused, ours or libxml2's, until the call needs no more
// than those let through. The call then did nothing, or (memory running out in what follows its
// work, as the journal) all of it; never a part. It says so once, and only in its own words.
void TestOutOfMemory::a_refused_allocation_leaves_the_model_usable()
{
    QFETCH(Operation, operation);
    QFETCH(bool, in_libxml2);
    const QString invokable = QString(QTest::currentDataTag()).section(' ', 0, 0);
    Workspace ws({QStringLiteral("week.swd"), QStringLiteral("cold.swd")});
    const QString other = ws.path("cold.swd");
    auto opened = [&](TableModel& model) {
        QVERIFY(model.update(ws.path("week.swd")));
        model.setSelectedRow(2);
    };
    QString done;
    QByteArray copy;
    {
        TableModel model;
        opened(model);
        operation(model, other);
        QCOMPARE(model.lastError(), QString());
        done = every_cell(model);
        copy = read_file(other + ".copy");
        QFile::remove(other + ".copy");
    }
    size_t skip = 0;
    for (;; ++skip) {
        TableModel model;
        opened(model);
        const QString before = every_cell(model);
        Notices notices(model);
        StderrCapture err;
        if (in_libxml2)
            test_support::fail_libxml2_allocation(skip);
        else
            test_support::fail_allocation(skip);
        operation(model, other);
        if (!test_support::allocation_failed()) {
            QCOMPARE(model.lastError(), QString());
            break;
        }
        const QString message = model.lastError();
        const QString where = QStringLiteral("allocation %1: ").arg(skip + 1);
        if (in_libxml2 && message.isEmpty()) {  // libxml2 did without what it was refused
            QVERIFY2(every_cell(model) == done && err.text().isEmpty(), qPrintable(where + err.text()));
            QVERIFY2(!QFile::exists(other + ".copy") || read_file(other + ".copy") == copy, qPrintable(where));
            QFile::remove(other + ".copy");
            continue;
        }
        QVERIFY2(message.startsWith("Out of memory while running " + invokable + ": the system refused the memory"),
                 qPrintable(where + message));
        // Said once, and libxml2 says nothing of its own.
        QVERIFY2(err.text().trimmed() == message, qPrintable(where + err.text()));
        QVERIFY2(notices.log.filter(QStringLiteral("layoutAboutToBeChanged")).size() ==
                     notices.log.filter(QStringLiteral("layoutChanged")).size(),
                 qPrintable(where + notices.log.join(", ")));
        // An open that ran out once the earlier document was gone leaves none.
        const bool closed = invokable == "update" && !model.dataLoaded() && model.rowCount() == 0;
        const QString now = every_cell(model);
        QVERIFY2(closed || now == before || now == done, qPrintable(where + "the view shows a part of the call"));
        const bool written = QFile::exists(other + ".copy");
        QVERIFY2(!written || read_file(other + ".copy") == copy, qPrintable(where + "a part of the copy was written"));
        QFile::remove(other + ".copy");

        if (closed || now == before) operation(model, other);
        model.sort(3);
        QVERIFY2(model.lastError().isEmpty(), qPrintable(where + model.lastError()));
        QFile::remove(other + ".copy");
    }
    QVERIFY2(skip > 0, "the call allocates");
}

QTEST_MAIN(TestOutOfMemory)
#include "test_out_of_memory.moc"
