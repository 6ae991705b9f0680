// Plausibility of typed values: the bounds of what a vehicle on the road can be.
#include "plausibility.h"

#include <cmath>
#include <optional>

#include "number_text.h"
#include "table_columns.h"
#include "tag_path.h"

namespace wimdesk {

namespace {

std::string shown(double x)
{
    std::string t = number_text(x);
    if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
    return t;
}

std::string plural(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// " t": the unit the table shows the element's values in, as the reasons name it.
std::string spaced_unit(const std::string& tag_path)
{
    const std::string unit = unit_of(tag_path);
    return unit.empty() ? unit : " " + unit;
}

std::optional<long long> position_in(const std::string& tag_path)
{
    const auto steps = split(tag_path);
    return steps.empty() ? std::nullopt : parse_integer(steps.back());
}

std::string weight_reason(double t, const std::string& tag_path, const PlausibilityBounds& b)
{
    if (t >= 0 && t <= b.max_axle_weight_t) return {};
    const std::string axle = std::to_string(position_in(tag_path).value_or(0));
    const std::string unit = spaced_unit(tag_path);
    return "A weight of " + shown(t) + unit + " on axle " + axle + " is outside 0 to " + shown(b.max_axle_weight_t) +
           unit + ".";
}

std::string distance_reason(double m, const std::string& tag_path, const PlausibilityBounds& b)
{
    if (m > 0 && m <= b.max_axle_distance_m) return {};
    const long long k = position_in(tag_path).value_or(0);
    const std::string unit = spaced_unit(tag_path);
    return "A distance of " + shown(m) + unit + " between axles " + std::to_string(k) + " and " +
           std::to_string(k + 1) + " is not above 0" + unit + " and at most " + shown(b.max_axle_distance_m) + unit +
           ".";
}

std::string range_reason(double x, double low, double high, const char* what, const std::string& tag_path)
{
    if (x >= low && x <= high) return {};
    const std::string unit = spaced_unit(tag_path);
    return std::string(what) + " of " + shown(x) + unit + " is outside " + shown(low) + " to " + shown(high) + unit +
           ".";
}

struct AxleCounts {
    size_t weights = 0, distances = 0;
};

AxleCounts counts(xmlNodePtr vehicle)
{
    AxleCounts c;
    if (xmlNodePtr acws = find_element(vehicle, "wim/acws")) c.weights = child_elements(acws, "w").size();
    if (xmlNodePtr ads = find_element(vehicle, "wim/ads")) c.distances = child_elements(ads, "d").size();
    return c;
}

std::string axle_count_reason(xmlNodePtr vehicle, long long n)
{
    const AxleCounts c = counts(vehicle);
    if (n >= 1 && size_t(n) == c.weights && size_t(n) == c.distances + 1) return {};
    return "Ax " + std::to_string(n) + " does not match the vehicle's " +
           plural(c.weights, "axle weight", "axle weights") + " and " +
           plural(c.distances, "axle distance", "axle distances") + ".";
}

std::string groups_reason(xmlNodePtr vehicle, const std::string& text)
{
    size_t axles = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return "GRP '" + text + "' holds a character that is no hexadecimal digit.";
        if (digit == 0) return "GRP '" + text + "' holds a group of no axles.";
        axles += size_t(digit);
    }
    const size_t weights = counts(vehicle).weights;
    if (axles == weights) return {};
    return "GRP '" + text + "' adds up to " + plural(axles, "axle", "axles") + " but the vehicle has " +
           plural(weights, "axle weight", "axle weights") + ".";
}

}  // namespace

std::string plausibility(const SWD& swd, long long row, const std::string& tag_path, const std::string& text,
                         const PlausibilityBounds& bounds)
{
    xmlNodePtr vehicle = swd.vehicle_at(row);
    if (!vehicle) return {};
    const std::string trimmed(trim_blanks(text));
    if (tag_path == "wim/axgrps") return trimmed.empty() ? std::string() : groups_reason(vehicle, trimmed);
    if (tag_path == "wim/naxles" || tag_path == "wim/lane") {
        const auto n = parse_integer(trimmed);
        if (!n) return {};
        if (tag_path == "wim/naxles") return axle_count_reason(vehicle, *n);
        if (*n >= bounds.min_lane) return {};
        return "Lane " + std::to_string(*n) + " is below " + std::to_string(bounds.min_lane) + ".";
    }
    const auto x = parse_number(trimmed);
    if (!x || !std::isfinite(*x)) return {};
    const auto steps = split(tag_path);
    if (steps.size() >= 3 && steps[0] == "wim" && steps[1] == "acws" && steps[2] == "w")
        return weight_reason(*x, tag_path, bounds);
    if (steps.size() >= 3 && steps[0] == "wim" && steps[1] == "ads" && steps[2] == "d")
        return distance_reason(*x, tag_path, bounds);
    if (tag_path == "wim/v") return range_reason(*x, 0, bounds.max_speed_kmh, "A speed", tag_path);
    if (tag_path == "wim/gvw") return range_reason(*x, 0, bounds.max_gross_weight_t, "A gross weight", tag_path);
    if (tag_path == "wim/rcs") return range_reason(*x, bounds.min_rcs, bounds.max_rcs, "An RCS", tag_path);
    return {};
}

}  // namespace wimdesk
