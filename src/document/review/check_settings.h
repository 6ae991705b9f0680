#pragma once
// The bounds of what is physically plausible and the thresholds of the checks: one source for the
// plausibility questions of the window and for the checks. Defaults here; a site overrides them in
// an optional wimdesk_checks.conf beside its data file.
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace wimdesk {

// In the units the table shows: tonnes, metres, km/h.
// In wimdesk_checks.conf: section [plausible], keys max_axle_weight__t, max_axle_distance__m,
// max_speed__kmh, max_gross_weight__t, min_lane, min_rcs, max_rcs.
struct PlausibilityBounds {
    double max_axle_weight_t = 50.0;    // an axle weighs from 0 up to this
    double max_axle_distance_m = 30.0;  // a distance is above 0 and up to this
    double max_speed_kmh = 250.0;       // from 0 up to this
    double max_gross_weight_t = 100.0;  // from 0 up to this
    long long min_lane = 1;
    double min_rcs = 0.0;
    double max_rcs = 100.0;
};

// Section [thresholds].
struct CheckThresholds {
    // ghost-axle: an axle closer than this to a neighbour (ghost_max_gap__m) and lighter than this
    // share of that neighbour's weight (ghost_weight_share) is a ghost whatever the catalogue says.
    double ghost_max_gap_m = 1.0;
    double ghost_weight_share = 0.5;
    // gvw-sum: the gross weight may differ from the sum of the axle weights by this share of the
    // sum (gvw_tolerance__percent).
    double gvw_tolerance_percent = 1.0;
    // duplicate: two records of one lane at most this far apart (duplicate_window__s) with the
    // same axle count, each axle weight within duplicate_weight_tolerance__t and each distance
    // within duplicate_distance_tolerance__m of the other's: one passage written twice.
    double duplicate_window_s = 0.1;
    double duplicate_weight_tolerance_t = 0.05;
    double duplicate_distance_tolerance_m = 0.01;
};

// Section [site]: the site-health table.
struct SiteHealthSettings {
    // The five-axle tractor semi-trailers (tractor_semi_classes, a comma list of subclasses);
    // empty: the classes whose axle configuration code is a heavy head with a semi-trailer and
    // five axles in all (H2S3, H3S2).
    std::vector<long long> tractor_semi_classes;
    // Expected band of the steering-axle weight and of the drive-tandem spacing: the whole
    // file's median plus or minus this share (band__percent), unless absolute bounds are set
    // (steering_weight_min__t, steering_weight_max__t, drive_spacing_min__m, drive_spacing_max__m).
    double band_percent = 5.0;
    std::optional<double> steering_weight_min_t, steering_weight_max_t;
    std::optional<double> drive_spacing_min_m, drive_spacing_max_m;
    // The share of unclassified vehicles a day may have (max_unclassified__percent).
    double max_unclassified_percent = 3.0;
    // Expected vehicles per hour, when set (min_vehicles_per_hour, max_vehicles_per_hour).
    std::optional<double> min_vehicles_per_hour, max_vehicles_per_hour;

    auto tie() const
    {
        return std::tie(tractor_semi_classes, band_percent, steering_weight_min_t, steering_weight_max_t,
                        drive_spacing_min_m, drive_spacing_max_m, max_unclassified_percent, min_vehicles_per_hour,
                        max_vehicles_per_hour);
    }
    friend bool operator==(const SiteHealthSettings& a, const SiteHealthSettings& b) { return a.tie() == b.tie(); }
};

struct CheckSettings {
    PlausibilityBounds plausible;
    CheckThresholds thresholds;
    // Section [enabled]: a check id = 0 switches that check off (1 keeps it on).
    std::set<std::string> disabled;
    SiteHealthSettings site;

    bool enabled(const std::string& check_id) const { return disabled.count(check_id) == 0; }
};

constexpr const char* CHECK_SETTINGS_FILE = "wimdesk_checks.conf";

// wimdesk_checks.conf in the folder of the data file.
std::string check_settings_path(const std::string& swd_path);

// The defaults overridden by the file at path; a file that does not exist gives the defaults.
// Throws Error naming the file and the key for an unknown section or key, a value that is no
// number (or no check id of [enabled]), and for a syntax error of the dialect.
CheckSettings load_check_settings(const std::string& path);

}  // namespace wimdesk
