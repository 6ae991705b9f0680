#pragma once
#include <atomic>
#include <cstddef>

#include "error.h"

namespace wimdesk {

// What a long piece of work reports while it runs on another thread, and how it is asked to
// stop: `done` of `total` (vehicles or bytes; total 0 while unknown).
struct TaskControl {
    std::atomic<size_t> done{0};
    std::atomic<size_t> total{0};
    std::atomic<size_t> items{0};  // what the work has met so far where done counts bytes
    std::atomic<bool> cancel{false};
};

inline void check_cancel(const TaskControl* control)
{
    if (control && control->cancel.load(std::memory_order_relaxed)) throw Cancelled();
}

inline void add_done(TaskControl* control, size_t n)
{
    if (control) control->done.fetch_add(n, std::memory_order_relaxed);
}

}  // namespace wimdesk
