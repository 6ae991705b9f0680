// wimdesk_checks.conf: the site's own bounds and thresholds over the defaults.
#include "check_settings.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include "checks.h"
#include "error.h"
#include "ini_reader.h"
#include "number_text.h"

namespace wimdesk {

namespace {

// 1000 rather than 1000.0 in messages.
std::string shown_number(double x)
{
    std::string t = number_text(x);
    if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
    return t;
}

using Setter = std::function<void(CheckSettings&, const std::string& value, const std::string& where)>;

// What a setting may be: from low (or above it, when open) to high, in unit. Outside it a value
// would make a check find nothing or everything, or overflow where it becomes a count.
struct Range {
    double low;
    double high;
    const char* unit;
    bool above_low = false;

    bool holds(double x) const { return (above_low ? x > low : x >= low) && x <= high; }
    std::string text() const
    {
        const std::string u = *unit ? std::string(" ") + unit : std::string();
        return (above_low ? "above " + shown_number(low) + " and at most " : "from " + shown_number(low) + " to ") +
               shown_number(high) + u;
    }
};

double number_value(const std::string& value, const std::string& where, const Range& range)
{
    auto x = parse_number(value);
    if (!x || !std::isfinite(*x)) throw Error(where + ": '" + value + "' is no number");
    if (!range.holds(*x)) throw Error(where + ": '" + value + "' must be " + range.text());
    return *x;
}

long long whole_value(const std::string& value, const std::string& where, const Range& range, const char* what)
{
    auto x = parse_integer(value);
    if (!x) throw Error(where + ": '" + value + "' is no " + what);
    if (!range.holds(double(*x))) throw Error(where + ": '" + value + "' must be " + range.text());
    return *x;
}

template <typename Part>
Setter number_in(Part CheckSettings::*part, double Part::*field, Range range)
{
    return [part, field, range](CheckSettings& s, const std::string& value, const std::string& where) {
        (s.*part).*field = number_value(value, where, range);
    };
}

template <typename Part>
Setter optional_in(Part CheckSettings::*part, std::optional<double> Part::*field, Range range)
{
    return [part, field, range](CheckSettings& s, const std::string& value, const std::string& where) {
        (s.*part).*field = number_value(value, where, range);
    };
}

Setter lane_bound(Range range)
{
    return [range](CheckSettings& s, const std::string& value, const std::string& where) {
        s.plausible.min_lane = whole_value(value, where, range, "whole number");
    };
}

Setter class_list(Range range)
{
    return [range](CheckSettings& s, const std::string& value, const std::string& where) {
        std::vector<long long> classes;
        size_t start = 0;
        while (start <= value.size()) {
            size_t comma = value.find(',', start);
            std::string piece(
                trim_blanks(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
            classes.push_back(whole_value(piece, where, range, "subclass number"));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        s.site.tractor_semi_classes = classes;
    };
}

// The ranges of the settings (docs/swdtool-check.md lists them).
const Range WEIGHT{0, 1000, "t", true}, GROSS_WEIGHT{0, 10000, "t", true}, DISTANCE{0, 100, "m", true};
const Range SPEED{0, 1000, "km/h", true}, LANE{0, 1000, ""}, RCS{-1000, 1000, ""}, SUBCLASS{0, 999999, ""};
const Range GAP{0, 100, "m"}, SHARE{0, 1, ""}, PERCENT{0, 100, "%"}, WINDOW{0, 3600, "s"};
const Range BAND_WEIGHT{0, 1000, "t"}, BAND_DISTANCE{0, 100, "m"}, PER_HOUR{0, 100000, ""};

// Section and key (lower case, as the dialect folds keys) to what the value sets.
const std::map<std::string, std::map<std::string, Setter>>& setters()
{
    static const std::map<std::string, std::map<std::string, Setter>> table = {
        {"plausible",
         {
             {"max_axle_weight__t",
              number_in(&CheckSettings::plausible, &PlausibilityBounds::max_axle_weight_t, WEIGHT)},
             {"max_axle_distance__m",
              number_in(&CheckSettings::plausible, &PlausibilityBounds::max_axle_distance_m, DISTANCE)},
             {"max_speed__kmh", number_in(&CheckSettings::plausible, &PlausibilityBounds::max_speed_kmh, SPEED)},
             {"max_gross_weight__t",
              number_in(&CheckSettings::plausible, &PlausibilityBounds::max_gross_weight_t, GROSS_WEIGHT)},
             {"min_lane", lane_bound(LANE)},
             {"min_rcs", number_in(&CheckSettings::plausible, &PlausibilityBounds::min_rcs, RCS)},
             {"max_rcs", number_in(&CheckSettings::plausible, &PlausibilityBounds::max_rcs, RCS)},
         }},
        {"thresholds",
         {
             {"ghost_max_gap__m", number_in(&CheckSettings::thresholds, &CheckThresholds::ghost_max_gap_m, GAP)},
             {"ghost_weight_share", number_in(&CheckSettings::thresholds, &CheckThresholds::ghost_weight_share, SHARE)},
             {"gvw_tolerance__percent",
              number_in(&CheckSettings::thresholds, &CheckThresholds::gvw_tolerance_percent, PERCENT)},
             {"duplicate_window__s",
              number_in(&CheckSettings::thresholds, &CheckThresholds::duplicate_window_s, WINDOW)},
             {"duplicate_weight_tolerance__t",
              number_in(&CheckSettings::thresholds, &CheckThresholds::duplicate_weight_tolerance_t, BAND_WEIGHT)},
             {"duplicate_distance_tolerance__m",
              number_in(&CheckSettings::thresholds, &CheckThresholds::duplicate_distance_tolerance_m, BAND_DISTANCE)},
         }},
        {"site",
         {
             {"tractor_semi_classes", class_list(SUBCLASS)},
             {"band__percent", number_in(&CheckSettings::site, &SiteHealthSettings::band_percent, PERCENT)},
             {"steering_weight_min__t",
              optional_in(&CheckSettings::site, &SiteHealthSettings::steering_weight_min_t, BAND_WEIGHT)},
             {"steering_weight_max__t",
              optional_in(&CheckSettings::site, &SiteHealthSettings::steering_weight_max_t, BAND_WEIGHT)},
             {"drive_spacing_min__m",
              optional_in(&CheckSettings::site, &SiteHealthSettings::drive_spacing_min_m, BAND_DISTANCE)},
             {"drive_spacing_max__m",
              optional_in(&CheckSettings::site, &SiteHealthSettings::drive_spacing_max_m, BAND_DISTANCE)},
             {"max_unclassified__percent",
              number_in(&CheckSettings::site, &SiteHealthSettings::max_unclassified_percent, PERCENT)},
             {"min_vehicles_per_hour",
              optional_in(&CheckSettings::site, &SiteHealthSettings::min_vehicles_per_hour, PER_HOUR)},
             {"max_vehicles_per_hour",
              optional_in(&CheckSettings::site, &SiteHealthSettings::max_vehicles_per_hour, PER_HOUR)},
         }},
    };
    return table;
}

// The pairs of a lower and an upper bound: the lower may not lie above the upper. A bound left
// unset (an absolute band's side) has nothing to compare.
struct Pair {
    const char* section;
    const char* low_key;
    const char* high_key;
    std::function<std::optional<double>(const CheckSettings&)> low, high;
};

const std::vector<Pair>& pairs()
{
    static const std::vector<Pair> table = {
        {"plausible", "min_rcs", "max_rcs", [](const CheckSettings& s) { return s.plausible.min_rcs; },
         [](const CheckSettings& s) { return s.plausible.max_rcs; }},
        {"site", "steering_weight_min__t", "steering_weight_max__t",
         [](const CheckSettings& s) { return s.site.steering_weight_min_t; },
         [](const CheckSettings& s) { return s.site.steering_weight_max_t; }},
        {"site", "drive_spacing_min__m", "drive_spacing_max__m",
         [](const CheckSettings& s) { return s.site.drive_spacing_min_m; },
         [](const CheckSettings& s) { return s.site.drive_spacing_max_m; }},
        {"site", "min_vehicles_per_hour", "max_vehicles_per_hour",
         [](const CheckSettings& s) { return s.site.min_vehicles_per_hour; },
         [](const CheckSettings& s) { return s.site.max_vehicles_per_hour; }},
    };
    return table;
}

// Names the key that the file sets (the lower one when it sets both).
void check_pairs(const CheckSettings& s, const IniFile& ini, const std::string& path)
{
    for (const Pair& p : pairs()) {
        const auto low = p.low(s), high = p.high(s);
        if (!low || !high || *low <= *high) continue;
        const bool low_written = ini.has_section(p.section) && ini.raw(p.section, p.low_key);
        const std::string where = path + ": [" + p.section + "] ";
        if (low_written)
            throw Error(where + p.low_key + ": " + shown_number(*low) + " is above " + p.high_key + " (" +
                        shown_number(*high) + ")");
        throw Error(where + p.high_key + ": " + shown_number(*high) + " is below " + p.low_key + " (" +
                    shown_number(*low) + ")");
    }
}

void set_enabled(CheckSettings& s, const std::string& id, const std::string& value, const std::string& where)
{
    bool known = false;
    for (const CheckInfo& c : check_table()) known = known || id == c.id;
    if (!known) throw Error(where + ": no check has this id");
    auto on = parse_integer(value);
    if (!on || (*on != 0 && *on != 1)) throw Error(where + ": '" + value + "' is neither 0 (off) nor 1 (on)");
    if (*on)
        s.disabled.erase(id);
    else
        s.disabled.insert(id);
}

}  // namespace

std::string check_settings_path(const std::string& swd_path)
{
    std::string folder = std::filesystem::path(swd_path).parent_path().string();
    return (folder.empty() ? std::string(".") : folder) + "/" + CHECK_SETTINGS_FILE;
}

namespace {

// "FILE: [SECTION] KEY", where messages about a key point.
std::string where_key(const std::string& where_section, const std::string& key) { return where_section + " " + key; }

}  // namespace

CheckSettings load_check_settings(const std::string& path)
{
    CheckSettings settings;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return settings;
    IniFile ini = IniFile::load(path);
    if (!ini.keys("DEFAULT").empty())
        throw Error(path + ": [DEFAULT] key '" + ini.keys("DEFAULT").front() + "' is no setting of the checks");
    for (const std::string& section : ini.sections()) {
        std::string where_section = path + ": [";
        where_section += section;
        where_section += ']';
        if (section == "enabled") {
            for (const std::string& key : ini.keys(section))
                set_enabled(settings, key, *ini.raw(section, key), where_key(where_section, key));
            continue;
        }
        auto known = setters().find(section);
        if (known == setters().end()) throw Error(where_section + ": no such section of the check settings");
        for (const std::string& key : ini.keys(section)) {
            const std::string where = where_key(where_section, key);
            auto setter = known->second.find(key);
            if (setter == known->second.end()) throw Error(where + ": no such key");
            // A failed interpolation names the file, the section and the key itself.
            setter->second(settings, ini.get(section, key), where);
        }
    }
    check_pairs(settings, ini, path);
    return settings;
}

}  // namespace wimdesk
