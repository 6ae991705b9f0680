#include "hold_point.h"

#include <atomic>

namespace wimdesk {

namespace {

std::atomic<PointHold> installed{nullptr};

}  // namespace

void set_point_hold(PointHold hold) { installed.store(hold); }

void pass_point(const char* point)
{
    if (const PointHold hold = installed.load(std::memory_order_acquire)) hold(point);
}

}  // namespace wimdesk
