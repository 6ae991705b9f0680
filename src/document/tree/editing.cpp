// Value edits of one vehicle and the light classification they share with the axle edits.
#include <algorithm>
#include <cmath>

#include "axle_group_string.h"
#include "error.h"
#include "number_text.h"
#include "tag_path.h"
#include "utilities.h"

namespace wimdesk {

namespace {

struct Write {
    xmlNodePtr element;
    std::optional<std::string> text;
};

// Everything an edit writes, worked out before the first element changes.
using Writes = std::vector<Write>;

void apply(const Writes& writes)
{
    for (const auto& w : writes) set_text(w.element, w.text);
}

xmlNodePtr require_element(xmlNodePtr vehicle, const std::string& tag_path)
{
    xmlNodePtr element = find_element(vehicle, tag_path);
    if (!element) throw Error("The vehicle has no " + tag_path + " element");
    return element;
}

// A typed weight or distance: a finite number. inf and nan would poison the gross weight sum
// and the classification, so they are refused like any other non-number.
double typed_number(const std::optional<std::string>& text, const std::string& tag_path)
{
    auto x = text ? parse_number(*text) : std::nullopt;
    if (!x || !std::isfinite(*x)) throw Error("'" + text.value_or("") + "' is not a number (" + tag_path + ")");
    return *x;
}

long long position_step(const std::vector<std::string>& steps, const std::string& tag_path)
{
    auto position = parse_integer(steps.back());
    if (!position) throw Error("No position in " + tag_path);
    return *position;
}

Writes weight_edit(xmlNodePtr vehicle, const std::string& tag_path, const std::vector<std::string>& steps,
                   const std::string& value)
{
    typed_number(value, tag_path);

    auto axgrps = find_text(vehicle, "wim/axgrps");
    if (!axgrps || axgrps->empty()) throw Error("The vehicle has no axle group string");
    const std::optional<std::vector<int>> sizes = read_group_sizes(*axgrps);
    if (!sizes) throw Error("Axle group string '" + *axgrps + "' is not hexadecimal digits");

    const long long axle = position_step(steps, tag_path) - 1;
    std::vector<int> group;
    for (auto& g : grps_to_combs_type(*sizes))
        if (std::find(g.begin(), g.end(), axle) != g.end()) {
            group = std::move(g);
            break;
        }
    if (group.empty()) throw Error("No axle group holds axle " + std::to_string(axle + 1));

    xmlNodePtr acws = require_element(vehicle, "wim/acws");
    std::vector<xmlNodePtr> w = child_elements(acws, "w");
    std::vector<bool> edited(w.size(), false);
    Writes writes;
    for (int a : group) {
        if (size_t(a) >= w.size()) throw Error("The vehicle has no weight of axle " + std::to_string(a + 1));
        edited[size_t(a)] = true;
        writes.push_back({w[size_t(a)], value});
    }

    double gvw = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        auto text = edited[i] ? std::optional<std::string>(value) : element_text(w[i]);
        if (!text) continue;
        auto x = parse_number(*text);
        if (!x) throw Error("Axle weight '" + *text + "' of axle " + std::to_string(i + 1) + " is not a number");
        gvw += *x;
    }
    writes.push_back({require_element(vehicle, "wim/gvw"), number_text(gvw)});
    return writes;
}

}  // namespace

LightClass SWD::light_d_classify(const std::vector<double>& axle_distance) const
{
    LightClass result;
    result.subclass = vehicle_classes->match(axle_distance);
    if (result.subclass != vehicle_classes->noclass)
        result.axle_configuration = vehicle_classes->vehicleclass(result.subclass).axle_configuration;
    result.category = vehicle_classes->category_of(result.subclass);
    result.axle_groups = group_string(vehicle_classes->groups(axle_distance));
    return result;
}

LightClass SWD::light_d_classify(const std::vector<double>& axle_distance, const std::string& refusal) const
{
    try {
        return light_d_classify(axle_distance);
    } catch (const Error& e) {
        throw Error(refusal, e.what());
    }
}

std::optional<std::string> category_text(const LightClass& light)
{
    return light.category ? std::optional<std::string>(std::to_string(*light.category)) : std::nullopt;
}

namespace {

Writes distance_edit(const SWD& swd, xmlNodePtr vehicle, const std::string& tag_path,
                     const std::vector<std::string>& steps, const std::string& value)
{
    const double typed = typed_number(value, tag_path);

    xmlNodePtr ads = require_element(vehicle, "wim/ads");
    std::vector<xmlNodePtr> d = child_elements(ads, "d");
    std::vector<double> distances;
    for (size_t i = 0; i < d.size(); ++i) {
        auto text = element_text(d[i]);
        auto x = text ? parse_number(*text) : std::nullopt;
        if (!x) throw Error("Axle distance " + std::to_string(i + 1) + " is not a number");
        distances.push_back(*x);
    }
    const long long position = position_step(steps, tag_path);
    if (position < 1 || size_t(position) > distances.size())
        throw Error("No axle distance " + std::to_string(position) + " in a vehicle of " +
                    std::to_string(distances.size()) + " distances");
    distances[size_t(position - 1)] = typed;

    xmlNodePtr cls = require_element(vehicle, "wim/cls");
    xmlNodePtr axconfig = require_element(vehicle, "wim/axconfig");
    xmlNodePtr axgrps = require_element(vehicle, "wim/axgrps");
    xmlNodePtr cat = find_element(vehicle, "wim/cat");  // optional: never created
    LightClass light =
        swd.light_d_classify(distances, "Cannot set A" + std::to_string(position) + " to " + value + " m");

    Writes writes;
    for (size_t i = 0; i < d.size(); ++i) writes.push_back({d[i], number_text(distances[i])});
    writes.push_back({cls, std::to_string(light.subclass)});
    writes.push_back({axconfig, light.axle_configuration});
    writes.push_back({axgrps, light.axle_groups});
    if (cat) writes.push_back({cat, category_text(light)});
    return writes;
}

}  // namespace

void SWD::edit_text(long long index, const std::string& tag_path, const std::string& value, bool converted)
{
    touch();
    xmlNodePtr vehicle = vehicle_at(index);
    if (!vehicle) throw Error("Row " + std::to_string(index) + " names no vehicle");

    const std::string text = converted ? deformat_string(value, tag_path).value_or("") : value;
    const std::vector<std::string> steps = split(tag_path);
    auto first_steps = [&](const char* a, const char* b, const char* c) {
        return steps.size() >= 3 && steps[0] == a && steps[1] == b && steps[2] == c;
    };

    if (first_steps("wim", "acws", "w"))
        apply(weight_edit(vehicle, tag_path, steps, text));
    else if (first_steps("wim", "ads", "d"))
        apply(distance_edit(*this, vehicle, tag_path, steps, text));
    else {
        // The gross weight cell is a weight cell too: no non-finite value from the user there.
        if (converted && tag_path == "wim/gvw" && !value.empty()) typed_number(text, tag_path);
        apply({{require_element(vehicle, tag_path), text}});
    }
}

}  // namespace wimdesk
