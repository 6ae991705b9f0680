// How long each operation of the operator's window holds its event loop: the real Workspace of
// an application folder in a window of the given size, on a copy of one SWD file, driven as an
// operator drives it (calls of the scene's own functions, clicks and keys), while a 10 ms timer
// records the longest gap between its ticks. An operation ends when the window has been still
// for SETTLE_MS with no task running. Prints "name longest_gap_ms until_still_ms" lines; with
// BENCH_TIMES=1 also each operation's start and end on CLOCK_MONOTONIC on the error output, to
// find it in a profile (perf record -k CLOCK_MONOTONIC).
//
// usage: bench_window_stalls FILE.swd APP_FOLDER WIDTH HEIGHT (vehicle_classes.conf beside FILE;
// the file is copied, for the save writes over it)
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

#include "TableModel.h"
#include "document_load.h"
#include "event_loop_watch.h"
#include "scene_view.h"

namespace {

// a held key repeats about 30 times a second
constexpr int KEY_REPEAT_MS = 33;

struct Bench {
    QQuickView& view;
    QObject& workspace;
    TableModel& model;
    bool working() const { return model.tasks()->busy() || workspace.property("busy").toBool(); }

    QObject* child(const char* path) const
    {
        QObject* at = &workspace;
        for (const QString& name : QString::fromLatin1(path).split(QLatin1Char('.'))) {
            at = at ? at->property(name.toLatin1()).value<QObject*>() : nullptr;
            if (!at) std::fprintf(stderr, "no %s in %s\n", qPrintable(name), path);
        }
        return at;
    }

    QQuickItem* named(const char* object_name) const
    {
        auto* item = workspace.findChild<QQuickItem*>(QString::fromLatin1(object_name));
        if (!item) std::fprintf(stderr, "no item %s\n", object_name);
        return item;
    }

    void click(QQuickItem* item)
    {
        if (!item) return;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // steps of a mouse wheel over the table, each drawn before the next
    void wheel(int steps)
    {
        auto* table = qobject_cast<QQuickItem*>(child("tableTab.tableView"));
        if (!table) return;
        const QPointF at = table->mapToScene(QPointF(table->width() / 2, table->height() / 2));
        for (int i = 0; i < steps; ++i) {
            QWheelEvent event(at, view.mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&view, &event);
            QTest::qWait(KEY_REPEAT_MS);
        }
    }

    void call(QObject* target, const char* function, const QVariant& argument = {})
    {
        if (!target) return;
        if (argument.isValid())
            QMetaObject::invokeMethod(target, function, Q_ARG(QVariant, argument));
        else
            QMetaObject::invokeMethod(target, function);
    }

    // The lower limit of one quantity of the filter panel (the panel's fixed order).
    void limit(int quantity, const QString& text)
    {
        const QVariantList quantities = child("tableTab.filterPanel")->property("quantities").toList();
        auto* field = quantities.value(quantity).value<QObject*>();
        auto* pair = field ? field->property("field").value<QObject*>() : nullptr;
        auto* lower = pair ? pair->property("lower").value<QObject*>() : nullptr;
        if (lower) lower->setProperty("text", text);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_window_stalls FILE.swd APP_FOLDER WIDTH HEIGHT\n");
        return 2;
    }
    wimdesk::prepare_document_parser();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("wimdesk"));
    QCoreApplication::setApplicationName(QStringLiteral("wimdesk"));
    const QString source = QFile::decodeName(argv[1]);
    const QString folder = QFile::decodeName(argv[2]);
    const QSize size(QString::fromLatin1(argv[3]).toInt(), QString::fromLatin1(argv[4]).toInt());
    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("bench.swd"));
    if (!QFile::copy(source, file) ||
        !QFile::copy(QFileInfo(source).dir().filePath(QStringLiteral("vehicle_classes.conf")),
                     scratch.filePath(QStringLiteral("vehicle_classes.conf")))) {
        std::fprintf(stderr, "cannot copy %s and its catalogue\n", argv[1]);
        return 1;
    }
    QFontDatabase::addApplicationFont(folder + QStringLiteral("/arial.ttf"));

    TableModel model;
    QQuickView view;
    if (!load_scene(view, model, folder + QStringLiteral("/custom_ui/Workspace.qml"))) return 1;
    view.resize(size);
    view.show();
    view.requestActivate();
    Bench bench{view, *view.rootObject(), model};
    SceneRun run(view, [&bench] { return bench.working(); });
    QObject* table = bench.child("tableTab");
    QObject* filter = bench.child("tableTab.filterPanel");
    QObject* tabs = bench.child("tabBar");

    // The open includes the first check, which the checks panel starts once the rows are shown.
    run.measure("open", [&] { bench.call(&bench.workspace, "openFile", file); });
    run.measure("sort by gross weight (header)", [&] { bench.call(table, "sortBy", 7); });
    run.measure("sort again (reversed)", [&] { bench.call(table, "sortBy", 7); });
    run.measure("filter: speed from 80 km/h (Apply)", [&] {
        bench.limit(3, QStringLiteral("80"));
        QMetaObject::invokeMethod(filter->property("applyButton").value<QObject*>(), "clicked");
    });
    run.measure("only vehicles with findings (tick)", [&] { bench.click(bench.named("onlyFindings")); });
    run.measure("next finding (F3, three times)", [&] {
        for (int i = 0; i < 3; ++i) QTest::keyClick(&view, Qt::Key_F3);
    });
    run.measure("all vehicles again (untick)", [&] { bench.click(bench.named("onlyFindings")); });
    run.measure("filter cleared (Clear)",
                [&] { QMetaObject::invokeMethod(filter->property("clearButton").value<QObject*>(), "clicked"); });
    run.measure("find a plate (Ctrl+F, Enter)", [&] {
        QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
        for (const char key : {'z', 'z', '9'}) QTest::keyClick(&view, key);
        QTest::keyClick(&view, Qt::Key_Return);
    });
    run.measure("find closed (Escape)", [&] { QTest::keyClick(&view, Qt::Key_Escape); });
    // Browsing at the pace of a held key, each key drawn before the next.
    run.measure("browse: a click, Down x20, Page Down x5", [&] {
        bench.click(qobject_cast<QQuickItem*>(bench.child("tableTab.tableView")));
        for (int i = 0; i < 25; ++i) {
            QTest::keyClick(&view, i < 20 ? Qt::Key_Down : Qt::Key_PageDown);
            QTest::qWait(KEY_REPEAT_MS);
        }
    });
    run.measure("browse: End, Home", [&] {
        QTest::keyClick(&view, Qt::Key_End);
        QTest::qWait(KEY_REPEAT_MS);
        QTest::keyClick(&view, Qt::Key_Home);
    });
    run.measure("browse: wheel down x20", [&] { bench.wheel(20); });
    run.measure("Chart tab", [&] { tabs->setProperty("currentIndex", 1); });
    run.measure("Site health tab", [&] { tabs->setProperty("currentIndex", 2); });
    run.measure("Table tab", [&] { tabs->setProperty("currentIndex", 0); });
    run.measure("a correction and its undo", [&] {
        model.setData(model.index(1, 23), QStringLiteral("checked"), Qt::EditRole);
        bench.call(&bench.workspace, "undo");
    });
    run.measure("save (Ctrl+S)", [&] { QTest::keyClick(&view, Qt::Key_S, Qt::ControlModifier); });
    run.measure("resize", [&] { view.resize(size.width() * 4 / 5, size.height() * 4 / 5); });
    model.leaveDocumentAtExit();
    std::fflush(stdout);
    scratch.remove();
    std::_Exit(0);  // as the application ends: the tree goes with the process
}
