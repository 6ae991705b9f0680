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

using Setter = std::function<void(CheckSettings&, const std::string& value, const std::string& where)>;

double number_value(const std::string& value, const std::string& where)
{
    auto x = parse_number(value);
    if (!x || !std::isfinite(*x)) throw Error(where + ": '" + value + "' is no number");
    return *x;
}

template <typename Part>
Setter number_in(Part CheckSettings::*part, double Part::*field)
{
    return [part, field](CheckSettings& s, const std::string& value, const std::string& where) {
        (s.*part).*field = number_value(value, where);
    };
}

template <typename Part>
Setter optional_in(Part CheckSettings::*part, std::optional<double> Part::*field)
{
    return [part, field](CheckSettings& s, const std::string& value, const std::string& where) {
        (s.*part).*field = number_value(value, where);
    };
}

Setter lane_bound()
{
    return [](CheckSettings& s, const std::string& value, const std::string& where) {
        auto lane = parse_integer(value);
        if (!lane) throw Error(where + ": '" + value + "' is no whole number");
        s.plausible.min_lane = *lane;
    };
}

Setter class_list()
{
    return [](CheckSettings& s, const std::string& value, const std::string& where) {
        std::vector<long long> classes;
        size_t start = 0;
        while (start <= value.size()) {
            size_t comma = value.find(',', start);
            std::string piece(
                trim_blanks(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
            auto subclass = parse_integer(piece);
            if (!subclass) throw Error(where + ": '" + piece.append("' is no subclass number"));
            classes.push_back(*subclass);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        s.site.tractor_semi_classes = classes;
    };
}

// Section and key (lower case, as the dialect folds keys) to what the value sets.
const std::map<std::string, std::map<std::string, Setter>>& setters()
{
    static const std::map<std::string, std::map<std::string, Setter>> table = {
        {"plausible",
         {
             {"max_axle_weight__t", number_in(&CheckSettings::plausible, &PlausibilityBounds::max_axle_weight_t)},
             {"max_axle_distance__m", number_in(&CheckSettings::plausible, &PlausibilityBounds::max_axle_distance_m)},
             {"max_speed__kmh", number_in(&CheckSettings::plausible, &PlausibilityBounds::max_speed_kmh)},
             {"max_gross_weight__t", number_in(&CheckSettings::plausible, &PlausibilityBounds::max_gross_weight_t)},
             {"min_lane", lane_bound()},
             {"min_rcs", number_in(&CheckSettings::plausible, &PlausibilityBounds::min_rcs)},
             {"max_rcs", number_in(&CheckSettings::plausible, &PlausibilityBounds::max_rcs)},
         }},
        {"thresholds",
         {
             {"ghost_max_gap__m", number_in(&CheckSettings::thresholds, &CheckThresholds::ghost_max_gap_m)},
             {"ghost_weight_share", number_in(&CheckSettings::thresholds, &CheckThresholds::ghost_weight_share)},
             {"gvw_tolerance__percent", number_in(&CheckSettings::thresholds, &CheckThresholds::gvw_tolerance_percent)},
             {"duplicate_window__s", number_in(&CheckSettings::thresholds, &CheckThresholds::duplicate_window_s)},
             {"duplicate_weight_tolerance__t",
              number_in(&CheckSettings::thresholds, &CheckThresholds::duplicate_weight_tolerance_t)},
             {"duplicate_distance_tolerance__m",
              number_in(&CheckSettings::thresholds, &CheckThresholds::duplicate_distance_tolerance_m)},
         }},
        {"site",
         {
             {"tractor_semi_classes", class_list()},
             {"band__percent", number_in(&CheckSettings::site, &SiteHealthSettings::band_percent)},
             {"steering_weight_min__t", optional_in(&CheckSettings::site, &SiteHealthSettings::steering_weight_min_t)},
             {"steering_weight_max__t", optional_in(&CheckSettings::site, &SiteHealthSettings::steering_weight_max_t)},
             {"drive_spacing_min__m", optional_in(&CheckSettings::site, &SiteHealthSettings::drive_spacing_min_m)},
             {"drive_spacing_max__m", optional_in(&CheckSettings::site, &SiteHealthSettings::drive_spacing_max_m)},
             {"max_unclassified__percent",
              number_in(&CheckSettings::site, &SiteHealthSettings::max_unclassified_percent)},
             {"min_vehicles_per_hour", optional_in(&CheckSettings::site, &SiteHealthSettings::min_vehicles_per_hour)},
             {"max_vehicles_per_hour", optional_in(&CheckSettings::site, &SiteHealthSettings::max_vehicles_per_hour)},
         }},
    };
    return table;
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
            std::string value;
            try {
                value = ini.get(section, key);
            } catch (const Error& e) {
                throw Error(where + ": " + e.what());
            }
            setter->second(settings, value, where);
        }
    }
    return settings;
}

}  // namespace wimdesk
