#pragma once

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

}  // namespace wimdesk
