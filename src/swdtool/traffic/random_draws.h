#pragma once
#include <cstddef>
#include <cstdint>
#include <random>

#include "traffic_classes.h"

namespace wimdesk::traffic {

// Own distributions over mt19937_64: the same numbers for a seed everywhere. Every draw takes
// exactly one number from the engine.
class Random {
public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    double unit() { return double(engine_() >> 11) * 0x1.0p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
    double uniform(Range r) { return uniform(r.lo, r.hi); }
    bool chance(double p) { return unit() < p; }
    size_t below(size_t n) { return size_t(unit() * double(n)) % n; }
    template <typename Weights>
    size_t pick(const Weights& weights)
    {
        double total = 0;
        for (double w : weights) total += w;
        double x = unit() * total;
        size_t i = 0;
        for (double w : weights) {
            if (x < w) return i;
            x -= w;
            ++i;
        }
        return i - 1;
    }
    // Moves on as `draws` draws would.
    void skip(unsigned long long draws) { engine_.discard(draws); }

private:
    std::mt19937_64 engine_;
};

}  // namespace wimdesk::traffic
