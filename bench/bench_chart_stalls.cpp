// How long each operation of the Chart tab holds the window's event loop: the real ScatterTab
// of an application folder in a window of the given size, on one SWD file, while a 10 ms timer
// records the longest gap between its ticks. An operation counts as drawn at the last frame
// before the window stays still (no frame for SETTLE_MS, no read or drawing under way). Prints
// "name longest_gap_ms drawn_ms" lines for bench_chart_stalls.sh.
//
// usage: bench_chart_stalls FILE.swd APP_FOLDER WIDTH HEIGHT
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QWheelEvent>

#include <cstdio>
#include <functional>

#include "TableModel.h"
#include "document_load.h"
#include "event_loop_watch.h"
#include "scene_view.h"

namespace {

constexpr int TICK_MS = EventLoopWatch::TICK_MS;

struct Bench {
    QQuickView& view;
    QObject& tab;
    TableModel& model;

    // The tab reads or draws: properties both the series path and the picture path have, or
    // only the latter (absent reads as false).
    bool working() const
    {
        for (const char* name : {"reading", "waitingForTask", "marksPending"})
            if (tab.property(name).toBool()) return true;
        return !tab.property("drawing").isNull() || model.tasks()->busy();
    }

    QQuickItem* overlay() const { return tab.property("overlay").value<QQuickItem*>(); }
    QPointF at(double fx, double fy) const
    {
        QQuickItem* o = overlay();
        return o->mapToScene(QPointF(o->width() * fx, o->height() * fy));
    }

    void wheel(double fx, double fy)
    {
        const QPointF p = at(fx, fy);
        QWheelEvent event(p, view.mapToGlobal(p.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
    }

    void mouse(QEvent::Type type, QPointF p, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, p, p, view.mapToGlobal(p.toPoint()), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }

    // A drag of a fifth of the plot's height, in the steps a hand makes.
    void drag()
    {
        mouse(QEvent::MouseButtonPress, at(0.5, 0.4), Qt::LeftButton);
        for (int step = 1; step <= 10; ++step) {
            mouse(QEvent::MouseMove, at(0.5, 0.4 + step * 0.02), Qt::LeftButton);
            QCoreApplication::processEvents(QEventLoop::AllEvents, TICK_MS);
        }
        mouse(QEvent::MouseButtonRelease, at(0.5, 0.6), Qt::NoButton);
    }

    void preset(const char* x, const char* y, bool by_lane)
    {
        QMetaObject::invokeMethod(&tab, "preset", Q_ARG(QVariant, QString::fromLatin1(x)),
                                  Q_ARG(QVariant, QString::fromLatin1(y)), Q_ARG(QVariant, by_lane));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_chart_stalls FILE.swd APP_FOLDER WIDTH HEIGHT\n");
        return 2;
    }
    wimdesk::prepare_document_parser();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("wimdesk"));
    QCoreApplication::setApplicationName(QStringLiteral("wimdesk"));
    const QString file = QFile::decodeName(argv[1]);
    const QString folder = QFile::decodeName(argv[2]);
    const QSize size(QString::fromLatin1(argv[3]).toInt(), QString::fromLatin1(argv[4]).toInt());

    TableModel model;
    QQuickView view;
    if (!load_scene(view, model, folder + QStringLiteral("/custom_ui/ScatterTab.qml"))) return 1;
    QObject& tab = *view.rootObject();
    tab.setProperty("visible", false);
    view.resize(size);
    view.show();

    {
        QEventLoop loop;
        bool opened = false;
        QString message;
        QObject::connect(model.tasks()->open(file), &Task::finished, &loop, [&](bool ok, bool, const QString& why) {
            opened = ok;
            message = why;
            loop.quit();
        });
        loop.exec();
        if (!opened) {
            std::fprintf(stderr, "not opened: %s\n", qPrintable(message));
            return 1;
        }
    }
    // as the workspace hands it down
    tab.setProperty("totalCount", model.rowCount());
    Bench bench{view, tab, model};
    SceneRun run(view, [&bench] { return bench.working(); });
    // The first show reads the chart data in the background; the rest are answered from it.
    run.measure("first show (gross weight over time)", [&] { tab.setProperty("visible", true); });
    run.measure("preset: single-axle weights", [&] { bench.preset("wim/ts", "1", false); });
    run.measure("preset: speed per lane", [&] { bench.preset("wim/ts", "wim/v", true); });
    run.measure("preset: gross weight", [&] { bench.preset("wim/ts", "wim/gvw", false); });
    run.measure("per lane (gross weight)", [&] { bench.preset("wim/ts", "wim/gvw", true); });
    run.measure("wheel zoom", [&] { bench.wheel(0.5, 0.5); });
    run.measure("pan (drag)", [&] { bench.drag(); });
    run.measure("reset zoom", [&] { QMetaObject::invokeMethod(&tab, "resetZoom"); });
    run.measure("shown again", [&] {
        tab.setProperty("visible", false);
        tab.setProperty("visible", true);
    });
    run.measure("resize", [&] { view.resize(size.width() * 4 / 5, size.height() * 4 / 5); });
    model.leaveDocumentAtExit();
    return 0;
}
