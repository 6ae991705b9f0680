#pragma once
// The longest gap between the ticks of a 10 ms timer on the event loop: how long the loop was
// held while an operation ran, as the window's benchmarks measure it.
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

class EventLoopWatch {
public:
    static constexpr int TICK_MS = 10;

    EventLoopWatch()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(TICK_MS);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        timer.start();
    }
    void reset()
    {
        last = clock.nsecsElapsed();
        longest = 0;
    }
    double longest_ms() const { return static_cast<double>(longest) / 1e6; }
    double since_ms(qint64 start) const { return static_cast<double>(clock.nsecsElapsed() - start) / 1e6; }
    qint64 now() const { return clock.nsecsElapsed(); }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
};
