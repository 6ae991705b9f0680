#pragma once
// Holds long work at a named point (see hold_point.h): the first pass waits there until the test
// lets go; every pass is counted. One latch at a time.
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "hold_point.h"

class PointLatch {
public:
    explicit PointLatch(const char* point)
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().reset();
        state().point = point;
        wimdesk::set_point_hold(&hold);
    }
    ~PointLatch()
    {
        release();
        wimdesk::set_point_hold(nullptr);
    }
    PointLatch(const PointLatch&) = delete;
    PointLatch& operator=(const PointLatch&) = delete;

    // Until the work stands at the point.
    void wait_held()
    {
        std::unique_lock<std::mutex> lock(state().mutex);
        state().changed.wait(lock, [] { return state().passes > 0; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().released = true;
        state().changed.notify_all();
    }
    int passes() const
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        return state().passes;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::string point;
        int passes = 0;
        bool released = false;

        void reset()
        {
            point.clear();
            passes = 0;
            released = false;
        }
    };
    static State& state()
    {
        static State s;
        return s;
    }
    static void hold(const char* point)
    {
        std::unique_lock<std::mutex> lock(state().mutex);
        if (state().point != point) return;
        if (++state().passes > 1) return;
        state().changed.notify_all();
        state().changed.wait(lock, [] { return state().released; });
    }
};
