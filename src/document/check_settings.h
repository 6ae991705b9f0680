#pragma once
// The bounds of what is physically plausible and the thresholds of the checks: one source for the
// plausibility questions of the window and for the checks. Defaults here; a site overrides them in
// an optional wimdesk_checks.conf beside its data file.

namespace wimdesk {

// In the units the table shows: tonnes, metres, km/h.
struct PlausibilityBounds {
    double max_axle_weight_t = 50.0;    // an axle weighs from 0 up to this
    double max_axle_distance_m = 30.0;  // a distance is above 0 and up to this
    double max_speed_kmh = 250.0;       // from 0 up to this
    double max_gross_weight_t = 100.0;  // from 0 up to this
    long long min_lane = 1;
    double min_rcs = 0.0;
    double max_rcs = 100.0;
};

struct CheckSettings {
    PlausibilityBounds plausible;
};

}  // namespace wimdesk
