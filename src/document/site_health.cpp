// Per lane and day: traffic, unclassified share, and the calibration figures of the tractor
// semi-trailers, with the bands they are expected in.
#include "site_health.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "number_text.h"
#include "record_time.h"
#include "tag_path.h"

namespace wimdesk {

namespace {

constexpr double KN_PER_TONNE = 9.81;
constexpr double SECONDS_PER_DAY = 86400.0;

// H2S3, H3S2: a heavy head, a semi-trailer, five axles.
bool five_axle_semi_code(const std::string& code)
{
    if (code.size() < 4 || code[0] != 'H') return false;
    size_t i = 1, axles = 0;
    auto digits = [&] {
        size_t start = i, n = 0;
        while (i < code.size() && std::isdigit(static_cast<unsigned char>(code[i])))
            n = n * 10 + size_t(code[i++] - '0');
        return i > start ? std::optional<size_t>(n) : std::nullopt;
    };
    auto head = digits();
    if (!head || i >= code.size() || code[i] != 'S') return false;
    ++i;
    auto semi = digits();
    if (!semi || i != code.size()) return false;
    axles = *head + *semi;
    return axles == 5;
}

std::optional<double> median(std::vector<double> values)
{
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const size_t m = values.size() / 2;
    return values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2;
}

Band relative_band(const std::optional<double>& centre, double percent, std::optional<double> low,
                   std::optional<double> high)
{
    Band b;
    if (centre) {
        b.low = *centre * (1 - percent / 100.0);
        b.high = *centre * (1 + percent / 100.0);
    }
    if (low) b.low = low;
    if (high) b.high = high;
    return b;
}

std::vector<double> numbers(xmlNodePtr vehicle, const char* tag_path)
{
    std::vector<double> out;
    for (xmlNodePtr e : select_elements(vehicle, tag_path)) {
        auto text = element_text(e);
        auto x = text ? parse_number(*text) : std::nullopt;
        if (!x) return {};
        out.push_back(*x);
    }
    return out;
}

struct Sums {
    size_t vehicles = 0, unclassified = 0, semis = 0, spacings = 0;
    double steering = 0, spacing = 0;
    long long first_us = 0, last_us = 0;
};

// One lane's day, against the bands of the whole file; the file's first and last record times bound
// the day's hours.
SiteDay site_day(const std::pair<std::string, std::string>& key, const Sums& s, long long file_first,
                 long long file_last, const SiteHealth& health)
{
    SiteDay d;
    d.lane = key.first;
    d.day = key.second;
    d.vehicles = s.vehicles;
    // The hours of this day between the file's first and last record, at least one.
    auto date = parse_record_time(key.second + "-00-00-00-0");
    const long long start = date ? microseconds_since_epoch(*date) : 0;
    const long long end = start + static_cast<long long>(SECONDS_PER_DAY * 1e6);
    const long long from = std::max(start, file_first), to = std::min(end, file_last);
    d.hours = std::max(1.0, double(to - from) / 3.6e9);
    d.per_hour = double(s.vehicles) / d.hours;
    d.unclassified_percent = 100.0 * double(s.unclassified) / double(s.vehicles);
    d.semis = s.semis;
    if (s.semis) d.steering_t = s.steering / double(s.semis);
    if (s.spacings) d.spacing_m = s.spacing / double(s.spacings);
    d.per_hour_out = !health.per_hour.holds(d.per_hour);
    d.unclassified_out = !health.unclassified.holds(d.unclassified_percent);
    d.steering_out = d.steering_t && !health.steering.holds(*d.steering_t);
    d.spacing_out = d.spacing_m && !health.spacing.holds(*d.spacing_m);
    return d;
}

}  // namespace

std::vector<long long> tractor_semi_classes(const VehicleClasses& catalogue, const SiteHealthSettings& settings)
{
    if (!settings.tractor_semi_classes.empty()) return settings.tractor_semi_classes;
    std::vector<long long> out;
    for (const VehicleClass& c : catalogue.classes)
        if (c.axle_configuration && five_axle_semi_code(*c.axle_configuration) &&
            std::find(out.begin(), out.end(), c.subclass) == out.end())
            out.push_back(c.subclass);
    return out;
}

std::optional<double> drive_tandem_spacing(const std::vector<double>& distances, double group_max_distance)
{
    for (size_t i = 1; i < distances.size(); ++i)
        if (distances[i] <= group_max_distance) return distances[i];
    return std::nullopt;
}

SiteHealth site_health(const SWD& swd, const SiteHealthSettings& settings)
{
    SiteHealth health;
    health.semi_classes = tractor_semi_classes(*swd.vehicle_classes, settings);
    const double group_max = swd.vehicle_classes->group_max_distance;
    std::map<std::pair<std::string, std::string>, Sums> sums;
    std::vector<double> all_steering, all_spacing;
    std::optional<long long> file_first, file_last;

    for (xmlNodePtr v : swd.vehicles) {
        auto ts = find_text(v, "wim/ts");
        auto time = ts ? parse_record_time(*ts) : std::nullopt;
        if (!time) continue;
        const long long us = microseconds_since_epoch(*time);
        file_first = std::min(file_first.value_or(us), us);
        file_last = std::max(file_last.value_or(us), us);
        const std::string day = format_record_time(*time).substr(0, 10);
        const std::string lane(trim_blanks(find_text(v, "wim/lane").value_or("")));
        Sums& s = sums[{lane, day}];
        ++s.vehicles;
        auto cls_text = find_text(v, "wim/cls");
        auto cls = cls_text ? parse_integer(*cls_text) : std::nullopt;
        if (cls && *cls == swd.vehicle_classes->noclass) ++s.unclassified;
        if (!cls ||
            std::find(health.semi_classes.begin(), health.semi_classes.end(), *cls) == health.semi_classes.end())
            continue;
        const std::vector<double> w = numbers(v, "wim/acws/w");
        if (w.empty()) continue;
        ++s.semis;
        s.steering += w[0] / KN_PER_TONNE;
        all_steering.push_back(w[0] / KN_PER_TONNE);
        if (auto d = drive_tandem_spacing(numbers(v, "wim/ads/d"), group_max)) {
            ++s.spacings;
            s.spacing += *d;
            all_spacing.push_back(*d);
        }
    }

    health.steering = relative_band(median(all_steering), settings.band_percent, settings.steering_weight_min_t,
                                    settings.steering_weight_max_t);
    health.spacing = relative_band(median(all_spacing), settings.band_percent, settings.drive_spacing_min_m,
                                   settings.drive_spacing_max_m);
    health.unclassified.high = settings.max_unclassified_percent;
    health.per_hour.low = settings.min_vehicles_per_hour;
    health.per_hour.high = settings.max_vehicles_per_hour;

    for (const auto& [key, s] : sums) health.days.push_back(site_day(key, s, *file_first, *file_last, health));
    return health;
}

}  // namespace wimdesk
