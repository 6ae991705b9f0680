#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "random_draws.h"

namespace wimdesk::traffic {

// The passage times of the traffic, by weekday and hour of day, handed out in ascending order
// without holding them all: each time takes three draws, and the times of one slice of the
// calendar at a time are drawn again from a copy of the engine, gathered and sorted.
class PassageTimes {
public:
    // Times held at once (8 bytes each); more vehicles cost another pass over the draws per slice.
    static constexpr size_t SLICE_TIMES = size_t(1) << 22;

    // `vehicles` times over `days` days from the start (milliseconds since 1970, a midnight whose
    // day since 1970 is `start_day`); `rnd` moves on past all their draws.
    PassageTimes(size_t vehicles, int days, long long start_ms, long long start_day, Random& rnd,
                 size_t slice_times = SLICE_TIMES);

    // The next time, at least a millisecond after the one before; nothing after the last.
    std::optional<long long> next();

private:
    long long draw(Random& rnd) const;
    void gather_next_slice();

    size_t vehicles_;
    size_t slice_times_;
    long long start_ms_;
    std::vector<double> day_volume_;
    Random replay_;
    long long bin_ms_ = 0;
    std::vector<unsigned> bin_counts_;  // empty when all times fit in one slice
    size_t next_bin_ = 0;
    std::vector<long long> slice_;
    size_t in_slice_ = 0;
    size_t handed_out_ = 0;
    std::optional<long long> previous_;
};

}  // namespace wimdesk::traffic
