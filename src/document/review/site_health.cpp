// Per lane and day: traffic, unclassified share, and the calibration figures of the tractor
// semi-trailers, with the bands they are expected in.
#include "site_health.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

#include "number_text.h"
#include "parallel.h"
#include "record_time.h"
#include "tag_path.h"
#include "task_control.h"
#include "utilities.h"

namespace wimdesk {

namespace {

constexpr double KN_PER_TONNE = 9.81;
constexpr double SECONDS_PER_DAY = 86400.0;
constexpr size_t GRAIN = 20'000;  // vehicles worth a thread of their own
constexpr size_t BLOCK = 4096;    // vehicles between two looks at the control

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

double sum(const std::vector<double>& values)
{
    double total = 0;
    for (double x : values) total += x;
    return total;
}

// A day counted from 1970-01-01, which orders as its text does.
long long day_of(const DateTime& t) { return days_from_civil(t.year, t.month, t.day); }

// 2023-03-06: the date part of a record time's text.
std::string day_text(long long day)
{
    DateTime date;
    civil_from_days(day, date.year, date.month, date.day);
    return format_record_time(date).substr(0, 10);
}

// What one slice of the vehicles holds; lanes are views of the tree's text.
struct Part {
    std::map<std::pair<std::string_view, long long>, DaySums> days;
    std::optional<long long> first_us, last_us;
};

struct Reader {
    ResolvedPath ts, lane, cls;
    const std::vector<long long>& semi_classes;
    long long noclass;
    double group_max;

    void add(xmlNodePtr v, Part& part) const
    {
        auto ts_text = ts.text(v);
        auto time = ts_text ? parse_record_time(*ts_text) : std::nullopt;
        if (!time) return;
        const long long us = microseconds_since_epoch(*time);
        part.first_us = std::min(part.first_us.value_or(us), us);
        part.last_us = std::max(part.last_us.value_or(us), us);
        const std::string_view lane_text = trim_blanks(lane.text(v).value_or(std::string_view()));
        DaySums& s = part.days[{lane_text, day_of(*time)}];
        ++s.vehicles;
        auto cls_text = cls.text(v);
        auto c = cls_text ? parse_integer(*cls_text) : std::nullopt;
        if (c && *c == noclass) ++s.unclassified;
        if (!c || std::find(semi_classes.begin(), semi_classes.end(), *c) == semi_classes.end()) return;
        const std::vector<double> w = numbers(v, "wim/acws/w");
        if (w.empty()) return;
        s.steering.push_back(w[0] / KN_PER_TONNE);
        if (auto d = drive_tandem_spacing(numbers(v, "wim/ads/d"), group_max)) s.spacing.push_back(*d);
    }
};

// One lane's day, against the bands of the whole file; the file's first and last record times bound
// the day's hours.
SiteDay site_day(const std::pair<std::string, long long>& key, const DaySums& s, long long file_first,
                 long long file_last, const SiteHealth& health)
{
    SiteDay d;
    d.lane = key.first;
    d.day = day_text(key.second);
    d.vehicles = s.vehicles;
    // The hours of this day between the file's first and last record, at least one.
    const long long start = key.second * static_cast<long long>(SECONDS_PER_DAY * 1e6);
    const long long end = start + static_cast<long long>(SECONDS_PER_DAY * 1e6);
    const long long from = std::max(start, file_first), to = std::min(end, file_last);
    d.hours = std::max(1.0, double(to - from) / 3.6e9);
    d.per_hour = double(s.vehicles) / d.hours;
    d.unclassified_percent = 100.0 * double(s.unclassified) / double(s.vehicles);
    d.semis = s.steering.size();
    d.spaced_semis = s.spacing.size();
    if (!s.steering.empty()) d.steering_t = sum(s.steering) / double(s.steering.size());
    if (!s.spacing.empty()) d.spacing_m = sum(s.spacing) / double(s.spacing.size());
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

void SiteHealthSums::append(SiteHealthSums&& later)
{
    for (auto& [key, s] : later.days) {
        DaySums& all = days[key];
        all.vehicles += s.vehicles;
        all.unclassified += s.unclassified;
        all.steering.insert(all.steering.end(), s.steering.begin(), s.steering.end());
        all.spacing.insert(all.spacing.end(), s.spacing.begin(), s.spacing.end());
    }
    later.days.clear();
    if (later.first_us) first_us = std::min(first_us.value_or(*later.first_us), *later.first_us);
    if (later.last_us) last_us = std::max(last_us.value_or(*later.last_us), *later.last_us);
    for (long long c : later.semi_classes)
        if (std::find(semi_classes.begin(), semi_classes.end(), c) == semi_classes.end()) semi_classes.push_back(c);
}

SiteHealthSums site_health_sums(const SWD& swd, const SiteHealthSettings& settings, TaskControl* control,
                                size_t workers)
{
    SiteHealthSums sums;
    sums.semi_classes = tractor_semi_classes(*swd.vehicle_classes, settings);
    const Reader reader{ResolvedPath(swd.doc, "wim/ts"),  ResolvedPath(swd.doc, "wim/lane"),
                        ResolvedPath(swd.doc, "wim/cls"), sums.semi_classes,
                        swd.vehicle_classes->noclass,     swd.vehicle_classes->group_max_distance};
    const size_t count = swd.vehicles.size();
    if (control) control->total = count;
    const size_t parts = workers ? workers : worker_count(count, GRAIN);
    std::vector<Part> found(std::max<size_t>(1, std::min(parts, std::max<size_t>(1, count))));
    for_each_part(count, found.size(), [&](size_t part, size_t begin, size_t end) {
        for (size_t block = begin; block < end; block += BLOCK) {
            check_cancel(control);
            const size_t stop = std::min(end, block + BLOCK);
            for (size_t i = block; i < stop; ++i) reader.add(swd.vehicles[i], found[part]);
            add_done(control, stop - block);
        }
    });
    check_cancel(control);

    // Joined in part order: each day's figures as one pass meets them.
    for (Part& part : found) {
        SiteHealthSums piece;
        for (auto& [key, s] : part.days)
            piece.days.emplace(std::make_pair(std::string(key.first), key.second), std::move(s));
        part.days.clear();
        piece.first_us = part.first_us;
        piece.last_us = part.last_us;
        sums.append(std::move(piece));
    }
    return sums;
}

SiteHealth site_health(const SiteHealthSums& sums, const SiteHealthSettings& settings)
{
    SiteHealth health;
    health.semi_classes = sums.semi_classes;
    std::vector<double> all_steering, all_spacing;
    for (const auto& day : sums.days) {
        all_steering.insert(all_steering.end(), day.second.steering.begin(), day.second.steering.end());
        all_spacing.insert(all_spacing.end(), day.second.spacing.begin(), day.second.spacing.end());
    }

    health.steering = relative_band(median(std::move(all_steering)), settings.band_percent,
                                    settings.steering_weight_min_t, settings.steering_weight_max_t);
    health.spacing = relative_band(median(std::move(all_spacing)), settings.band_percent, settings.drive_spacing_min_m,
                                   settings.drive_spacing_max_m);
    health.unclassified.high = settings.max_unclassified_percent;
    health.per_hour.low = settings.min_vehicles_per_hour;
    health.per_hour.high = settings.max_vehicles_per_hour;

    for (const auto& [key, s] : sums.days)
        health.days.push_back(site_day(key, s, *sums.first_us, *sums.last_us, health));
    return health;
}

SiteHealth site_health(const SWD& swd, const SiteHealthSettings& settings, TaskControl* control, size_t workers)
{
    return site_health(site_health_sums(swd, settings, control, workers), settings);
}

bool SiteHealthCache::fresh(const SWD& doc, const SiteHealthSettings& settings) const
{
    return kept_.fresh(doc.revision(), settings);
}

SiteHealth SiteHealthCache::get(const SWD& doc, const SiteHealthSettings& settings)
{
    return kept_.get(doc.revision(), settings, [&] { return site_health(doc, settings); });
}

SiteHealth SiteHealthCache::read(const SWD& doc, const SiteHealthSettings& settings, TaskControl* control) const
{
    if (auto kept = kept_.find(doc.revision(), settings)) return *kept;
    return site_health(doc, settings, control);
}

}  // namespace wimdesk
