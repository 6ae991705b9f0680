#pragma once
#include <cstdint>

#include "kept.h"

namespace wimdesk {

class SWD;
struct TaskControl;

// Temperatures at or below this are sensor failures: they don't set the lower end.
inline constexpr double LOWEST_REAL_TEMPERATURE = -270;
// Room above the heaviest vehicle on the weight axis, in tonnes.
inline constexpr double WEIGHT_HEADROOM = 10;

// The ranges of the chart axes over the vehicles that have a time, a gross weight and a
// temperature: times in milliseconds since 1970, weights in tonnes from 0 to the heaviest rounded
// up plus the headroom, temperatures from the coldest real one rounded down to the warmest rounded up.
struct AxisDomains {
    long long first_time = 0, last_time = 0;
    double lowest_weight = 0, highest_weight = 0;
    double lowest_temperature = 0, highest_temperature = 0;
};

// Throws Error when no vehicle has all three values, or none a real temperature; Cancelled
// soon after `control` is cancelled.
AxisDomains axis_domains(const SWD& doc, const TaskControl* control = nullptr);

// axis_domains of a document, kept by whoever shows charts for the revision it was read at.
class AxisDomainCache {
public:
    AxisDomains get(const SWD& doc);
    // The same, keeping nothing: for a task, whose result is kept only when it is taken. A cancel
    // of `control` stops the walk (Cancelled).
    AxisDomains read(const SWD& doc, const TaskControl* control = nullptr) const;
    // What a task read at `revision`, kept once its result is taken.
    void keep(std::uint64_t revision, const AxisDomains& domains) { kept_.keep(revision, NoKey(), domains); }
    void clear() { kept_.clear(); }

private:
    Kept<AxisDomains> kept_;
};

}  // namespace wimdesk
