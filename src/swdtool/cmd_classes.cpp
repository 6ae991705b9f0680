// swdtool classes CONF [--subclasses | --categories | --axle-configurations [--categorise]]
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "catalogue_file.h"
#include "commands.h"
#include "error.h"
#include "json.h"
#include "vehicle_classes.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

const char* const USAGE = "classes CONF [--subclasses | --categories | --axle-configurations [--categorise]]";

std::string json_int(long long x) { return std::to_string(x); }

template <class T, class F>
std::string json_list(const std::vector<T>& items, F item)
{
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + item(items[i]);
    return out + "]";
}

template <class T, class F>
std::string json_optional(const std::optional<T>& x, F item)
{
    return x ? item(*x) : std::string("null");
}

std::string json_text(const std::string& s) { return json_string(s); }

std::string class_json(const VehicleClass& c)
{
    std::string out = "{";
    out += "\"subclass\": " + json_int(c.subclass);
    out += ", \"category\": " + json_int(c.category);
    out += ", \"axle_configuration\": " + json_optional(c.axle_configuration, json_text);
    out += ", \"max_GVW\": " + json_number(c.max_GVW);
    out += ", \"upper_GVW_limit\": " + json_optional(c.upper_GVW_limit, json_number);
    out += ", \"reclassify_up_to_subclass\": " + json_optional(c.reclassify_up_to_subclass, json_int);
    out += ", \"lower_GVW_limit\": " + json_optional(c.lower_GVW_limit, json_number);
    out += ", \"reclassify_down_to_subclass\": " + json_optional(c.reclassify_down_to_subclass, json_int);
    out += ", \"number_of_axles\": " + json_int(c.number_of_axles);
    out += ", \"max_axle_distance\": " + json_list(c.max_axle_distance, json_number);
    out += ", \"min_axle_distance\": " + json_list(c.min_axle_distance, json_number);
    out +=
        ", \"max_axle_weight\": " + json_list(c.max_axle_weight, [](const auto& limit) {
            return "{\"axles\": " + json_list(limit.first, json_int) + ", \"max\": " + json_number(limit.second) + "}";
        });
    return out + "}";
}

std::string catalogue_json(const VehicleClasses& v)
{
    std::string out = "{";
    out += "\"group_max_distance\": " + json_number(v.group_max_distance);
    out += ", \"max_axle_distance\": " + json_number(v.max_axle_distance);
    out += ", \"min_axle_distance\": " + json_number(v.min_axle_distance);
    out += ", \"noclass\": " + json_int(v.noclass);
    out += ", \"country\": " + json_optional(v.country, json_text);
    out += ", \"classes\": " + json_list(v.classes, class_json);
    return out + "}";
}

int usage_error(const std::string& problem)
{
    std::fprintf(stderr, "swdtool classes: %s\nusage: swdtool %s\n", escape_controls(problem).c_str(), USAGE);
    return 1;
}

int run_classes(const std::vector<std::string>& args)
{
    std::optional<std::string> conf;
    std::string query;
    bool categorise = false;
    for (const std::string& arg : args) {
        if (arg == "--subclasses" || arg == "--categories" || arg == "--axle-configurations") {
            if (!query.empty()) return usage_error("give at most one query");
            query = arg;
        } else if (arg == "--categorise") {
            categorise = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg.compare(0, 2, "--") == 0) {
            return usage_error("unknown option " + arg);
        } else if (conf) {
            return usage_error("more than one catalogue given");
        } else {
            conf = arg;
        }
    }
    if (!conf) return usage_error("no catalogue given");
    if (categorise && query != "--axle-configurations")
        return usage_error("--categorise goes with --axle-configurations");

    VehicleClasses catalogue = load_catalogue_file(*conf);
    std::string out;
    if (query.empty()) {
        out = catalogue_json(catalogue);
    } else if (query == "--subclasses") {
        out = json_list(catalogue.subclasses(), json_int);
    } else if (query == "--categories") {
        out = json_list(catalogue.categories(), json_int);
    } else if (!categorise) {
        out = json_list(catalogue.axle_configurations(), json_text);
    } else {
        out = json_list(catalogue.categorised_axle_configurations(), [](const VehicleClasses::CategoryCodes& c) {
            return "{\"letter\": " + json_string(c.letter) + ", \"name\": " + json_string(c.name) +
                   ", \"codes\": " + json_list(c.codes, json_text) + "}";
        });
    }
    std::printf("%s\n", out.c_str());
    return 0;
}

const bool registered = register_command("classes", USAGE, run_classes);

}  // namespace

}  // namespace wimdesk
