#pragma once
// A scene file of the application folder in a view, bound to the model as the application binds
// it, for the benchmarks that measure the window.
#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>

#include "ModelImageProvider.h"
#include "TableModel.h"
#include "event_loop_watch.h"

inline QObject* load_scene(QQuickView& view, TableModel& model, const QString& file)
{
    view.engine()->rootContext()->setContextProperty(QStringLiteral("TableModel"), &model);
    view.engine()->addImageProvider(QStringLiteral("ModelImageProvider"), new ModelImageProvider(model));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(file));
    return view.rootObject();
}

// Runs a benchmark's operations on a window one at a time, each from a still window to a still
// window (no new frame for SETTLE_MS and `working` false), and prints "name longest_gap_ms
// until_still_ms". With BENCH_TIMES=1 each operation's start and end on CLOCK_MONOTONIC go to the
// error output too, to find it in a profile (perf record -k CLOCK_MONOTONIC).
class SceneRun {
public:
    static constexpr int SETTLE_MS = 400;  // above the scene's own follow-up timers
    static constexpr int GIVE_UP_MS = 300'000;

    SceneRun(QQuickWindow& window, std::function<bool()> working) : working_(std::move(working))
    {
        QObject::connect(&window, &QQuickWindow::frameSwapped, [this] { last_frame_ = watch.now(); });
    }

    void measure(const char* name, const std::function<void()>& operation)
    {
        settle();
        watch.reset();
        const qint64 begun = watch.now();
        last_frame_ = begun;
        timespec t0{}, t1{};
        clock_gettime(CLOCK_MONOTONIC, &t0);
        operation();
        settle();
        clock_gettime(CLOCK_MONOTONIC, &t1);
        if (qEnvironmentVariableIntValue("BENCH_TIMES") == 1)
            std::fprintf(stderr, "TIMES %s %ld.%09ld %ld.%09ld\n", name, t0.tv_sec, t0.tv_nsec, t1.tv_sec, t1.tv_nsec);
        std::printf("%s %.1f %.1f\n", name, watch.longest_ms(), static_cast<double>(last_frame_ - begun) / 1e6);
        std::fflush(stdout);
    }

    void settle()
    {
        const qint64 start = watch.now();
        while (watch.now() - start < qint64(GIVE_UP_MS) * 1'000'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, EventLoopWatch::TICK_MS);
            if (!working_() && watch.now() - last_frame_ >= qint64(SETTLE_MS) * 1'000'000) break;
        }
    }

    EventLoopWatch watch;

private:
    std::function<bool()> working_;
    qint64 last_frame_ = 0;  // when the window last showed a new frame
};
