#include "passage_times.h"

#include <algorithm>

#include "record_time.h"

namespace wimdesk::traffic {

namespace {

constexpr long long HOUR_MS = 3600000, DAY_MS = 86400000;

// Traffic by hour of the day, relative.
constexpr double HOURLY_VOLUME[24] = {0.25, 0.18, 0.15, 0.15, 0.25, 0.6, 1.2, 1.9, 2.0, 1.6, 1.4,  1.4,
                                      1.45, 1.45, 1.5,  1.7,  1.95, 2.0, 1.6, 1.2, 0.9, 0.7, 0.55, 0.4};

// Monday first.
constexpr double WEEKDAY_VOLUME[7] = {1.0, 1.0, 1.0, 1.0, 1.05, 0.75, 0.6};

// Bins of the calendar counted before slicing: at least a minute, at most this many.
constexpr long long MAX_BINS = 1 << 17;

constexpr int DRAWS_PER_TIME = 3;

}  // namespace

PassageTimes::PassageTimes(size_t vehicles, int days, long long start_ms, long long start_day, Random& rnd,
                           size_t slice_times)
    : vehicles_(vehicles), slice_times_(slice_times), start_ms_(start_ms), replay_(rnd)
{
    for (int d = 0; d < days; ++d) day_volume_.push_back(WEEKDAY_VOLUME[weekday_from_days(start_day + d)]);
    rnd.skip((unsigned long long)vehicles * DRAWS_PER_TIME);
    if (vehicles <= slice_times_) return;

    // Count the times per bin, so that each slice of whole bins holds at most slice_times
    // (or one bin, however full).
    bin_ms_ = 60000;
    while (days * DAY_MS / bin_ms_ >= MAX_BINS) bin_ms_ *= 2;
    bin_counts_.assign(size_t(days * DAY_MS / bin_ms_ + 1), 0);
    Random counting = replay_;
    for (size_t i = 0; i < vehicles_; ++i) ++bin_counts_[size_t((draw(counting) - start_ms_) / bin_ms_)];
}

long long PassageTimes::draw(Random& rnd) const
{
    long long day = long(rnd.pick(day_volume_));
    long long hour = long(rnd.pick(HOURLY_VOLUME));
    return start_ms_ + day * DAY_MS + hour * HOUR_MS + (long long)(rnd.unit() * double(HOUR_MS));
}

void PassageTimes::gather_next_slice()
{
    slice_.clear();
    in_slice_ = 0;
    Random rnd = replay_;
    if (bin_counts_.empty()) {
        slice_.reserve(vehicles_);
        for (size_t i = 0; i < vehicles_; ++i) slice_.push_back(draw(rnd));
        next_bin_ = 1;
    } else {
        size_t first = next_bin_, held = 0;
        while (next_bin_ < bin_counts_.size() && (next_bin_ == first || held + bin_counts_[next_bin_] <= slice_times_))
            held += bin_counts_[next_bin_++];
        const long long lo = start_ms_ + (long long)first * bin_ms_, hi = start_ms_ + (long long)next_bin_ * bin_ms_;
        slice_.reserve(held);
        for (size_t i = 0; i < vehicles_; ++i) {
            long long t = draw(rnd);
            if (lo <= t && t < hi) slice_.push_back(t);
        }
    }
    std::sort(slice_.begin(), slice_.end());
}

std::optional<long long> PassageTimes::next()
{
    if (handed_out_ == vehicles_) return std::nullopt;
    while (in_slice_ == slice_.size()) gather_next_slice();
    long long t = slice_[in_slice_++];
    if (previous_) t = std::max(t, *previous_ + 1);
    previous_ = t;
    ++handed_out_;
    return t;
}

}  // namespace wimdesk::traffic
