#pragma once
// The site's health as an analyst reads it: per lane and day, the figures that drift when the
// scales lose their calibration or the loops their timing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check_settings.h"
#include "kept.h"

namespace wimdesk {

class SWD;
class VehicleClasses;
struct TaskControl;

// An expected range; an open side is none.
struct Band {
    std::optional<double> low, high;
    bool holds(double x) const { return (!low || x >= *low) && (!high || x <= *high); }
};

struct SiteDay {
    std::string lane;  // as stored
    std::string day;   // 2023-03-06
    size_t vehicles = 0;
    double hours = 0;  // of the day that the file covers
    double per_hour = 0;
    double unclassified_percent = 0;
    size_t semis = 0;                  // five-axle tractor semi-trailers
    size_t spaced_semis = 0;           // of them with a drive-tandem spacing
    std::optional<double> steering_t;  // their mean steering-axle weight, tonnes
    std::optional<double> spacing_m;   // their mean drive-tandem spacing, metres
    bool per_hour_out = false, unclassified_out = false, steering_out = false, spacing_out = false;
};

struct SiteHealth {
    std::vector<SiteDay> days;  // by lane, then day
    std::vector<long long> semi_classes;
    Band steering, spacing, unclassified, per_hour;
};

// The classes counted as five-axle tractor semi-trailers: the configured list, else those whose
// axle configuration code is a heavy head with a semi-trailer and five axles in all.
std::vector<long long> tractor_semi_classes(const VehicleClasses& catalogue, const SiteHealthSettings& settings);

// The drive-tandem spacing of a tractor semi-trailer: the first distance behind the steering axle
// that lies within an axle group (the drive tandem of a three-axle tractor, the first trailer
// spacing behind a two-axle one). None when there is no such distance.
std::optional<double> drive_tandem_spacing(const std::vector<double>& distances, double group_max_distance);

// One lane's day before its figures are made. The figures stay one by one in document order, so
// that sums made after parts (or files) are joined add them in the order of a single pass, to the
// same last bit; the band's median needs them all anyway.
struct DaySums {
    size_t vehicles = 0, unclassified = 0;
    std::vector<double> steering;  // tonnes, per semi
    std::vector<double> spacing;   // metres, per semi with a drive tandem
};

// What the figures are made from: per lane (as stored, trimmed) and day (counted from 1970-01-01),
// and the span of the record times.
struct SiteHealthSums {
    std::map<std::pair<std::string, long long>, DaySums> days;
    std::optional<long long> first_us, last_us;
    std::vector<long long> semi_classes;

    // The vehicles of `later` as if they followed these in one file.
    void append(SiteHealthSums&& later);
};

// Read on `workers` threads (0: as many as the document is worth); the sums do not depend on how
// many. With a control, progress counts vehicles read and a cancel throws Cancelled.
SiteHealthSums site_health_sums(const SWD& swd, const SiteHealthSettings& settings, TaskControl* control = nullptr,
                                size_t workers = 0);

// The figures and their bands, as for one file that holds the vehicles of `sums`.
SiteHealth site_health(const SiteHealthSums& sums, const SiteHealthSettings& settings);

// site_health_sums, then site_health: the result does not depend on the number of workers.
// Read on `workers` threads (0: as many as the document is worth); the result does not depend on
// how many. With a control, progress counts vehicles read and a cancel throws Cancelled.
SiteHealth site_health(const SWD& swd, const SiteHealthSettings& settings, TaskControl* control = nullptr,
                       size_t workers = 0);

// The site health of a document, kept by whoever shows it for the revision it was read at and the
// last settings it was read with.
class SiteHealthCache {
public:
    bool fresh(const SWD& doc, const SiteHealthSettings& settings) const;
    SiteHealth get(const SWD& doc, const SiteHealthSettings& settings);
    // The same, keeping nothing: for a task, whose result is kept only when it is taken. With a
    // control, progress counts vehicles read and a cancel throws Cancelled.
    SiteHealth read(const SWD& doc, const SiteHealthSettings& settings, TaskControl* control = nullptr) const;
    // What a task read at `revision`, kept once its result is taken: a cancelled one keeps nothing.
    void keep(std::uint64_t revision, const SiteHealthSettings& settings, SiteHealth health)
    {
        kept_.keep(revision, settings, std::move(health));
    }
    void clear() { kept_.clear(); }

private:
    Kept<SiteHealth, SiteHealthSettings> kept_;
};

}  // namespace wimdesk
