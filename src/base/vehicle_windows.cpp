#include "vehicle_windows.h"

#include <utility>

#include "vehicle_boundaries.h"

namespace wimdesk {

VehicleWindows::VehicleWindows(ByteSource source, size_t window_bytes)
    : source_(std::move(source)), window_bytes_(window_bytes ? window_bytes : 1)
{}

// Reads until the unscanned bytes hold at least `at_least`, or the source ends; false at its end.
bool VehicleWindows::fill(size_t at_least)
{
    constexpr size_t STEP = size_t(1) << 16;
    while (!ended_ && rest_.size() < at_least) {
        const size_t had = rest_.size();
        rest_.resize(had + STEP);
        const size_t n = source_(rest_.data() + had, STEP);
        rest_.resize(had + n);
        ended_ = n == 0;
    }
    return !ended_;
}

bool VehicleWindows::next(VehicleWindow& window)
{
    // The scan of a window starts behind the last whole vehicle, where the scan of the whole file
    // stands outside markup too; a vehicle cut off at the window's end is read again with more.
    size_t want = window_bytes_;
    for (;;) {
        fill(want);
        const VehicleBoundaries found = scan_vehicle_boundaries(rest_);
        if (!found.vehicles.empty()) {
            const size_t begin = headed_ ? 0 : size_t(found.vehicles.front().begin);
            const size_t end = size_t(found.vehicles.back().end);
            if (!headed_) {
                head_ = rest_.substr(0, begin);
                headed_ = true;
            }
            window.bytes.assign(rest_, begin, end - begin);
            window.first = vehicles_;
            window.count = found.vehicles.size();
            window.offset = rest_offset_ + begin;
            vehicles_ += window.count;
            rest_.erase(0, end);
            rest_offset_ += end;
            return true;
        }
        if (ended_) {
            if (!headed_) {
                head_ = std::move(rest_);
                rest_.clear();
                headed_ = true;
            }
            return false;
        }
        want = rest_.size() * 2;  // one vehicle longer than a window
    }
}

}  // namespace wimdesk
