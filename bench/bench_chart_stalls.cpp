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
constexpr int SETTLE_MS = 400;  // above the tab's own 60 ms follow-up timers
constexpr int GIVE_UP_MS = 120'000;

using Watch = EventLoopWatch;

struct Bench {
    QQuickView& view;
    QObject& tab;
    TableModel& model;
    Watch watch;

    // The tab reads or draws: properties both the series path and the picture path have, or
    // only the latter (absent reads as false).
    bool working() const
    {
        for (const char* name : {"reading", "waitingForTask", "marksPending"})
            if (tab.property(name).toBool()) return true;
        return !tab.property("drawing").isNull() || model.busy();
    }

    void measure(const char* name, const std::function<void()>& operation)
    {
        while (model.busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, TICK_MS);
        settle();
        watch.reset();
        const qint64 begun = watch.now();
        last_frame = begun;
        operation();
        settle();
        std::printf("%s %.1f %.1f\n", name, watch.longest_ms(), static_cast<double>(last_frame - begun) / 1e6);
        std::fflush(stdout);
    }

    // Runs the loop until the window has been still for SETTLE_MS.
    void settle()
    {
        const qint64 start = watch.now();
        while (watch.now() - start < qint64(GIVE_UP_MS) * 1'000'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, TICK_MS);
            if (!working() && watch.now() - last_frame >= qint64(SETTLE_MS) * 1'000'000) break;
        }
    }

    qint64 last_frame = 0;  // when the window last showed a new frame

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
        QObject::connect(&model, &TableModel::backgroundFinished, &loop, &QEventLoop::quit);
        if (!model.openInBackground(file)) {
            std::fprintf(stderr, "not opened: %s\n", qPrintable(model.lastError()));
            return 1;
        }
        loop.exec();
    }
    // as the workspace hands it down: the size that decides reading in the background
    tab.setProperty("totalCount", model.rowCount());
    Bench bench{view, tab, model, {}};
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&bench] { bench.last_frame = bench.watch.now(); });
    // The first show reads the chart data in the background; the rest are answered from it.
    bench.measure("first show (gross weight over time)", [&] { tab.setProperty("visible", true); });
    bench.measure("preset: single-axle weights", [&] { bench.preset("wim/ts", "1", false); });
    bench.measure("preset: speed per lane", [&] { bench.preset("wim/ts", "wim/v", true); });
    bench.measure("preset: gross weight", [&] { bench.preset("wim/ts", "wim/gvw", false); });
    bench.measure("per lane (gross weight)", [&] { bench.preset("wim/ts", "wim/gvw", true); });
    bench.measure("wheel zoom", [&] { bench.wheel(0.5, 0.5); });
    bench.measure("pan (drag)", [&] { bench.drag(); });
    bench.measure("reset zoom", [&] { QMetaObject::invokeMethod(&tab, "resetZoom"); });
    bench.measure("shown again", [&] {
        tab.setProperty("visible", false);
        tab.setProperty("visible", true);
    });
    bench.measure("resize", [&] { view.resize(size.width() * 4 / 5, size.height() * 4 / 5); });
    model.leaveDocumentAtExit();
    return 0;
}
