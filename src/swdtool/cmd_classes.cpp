// swdtool classes CONF [--subclasses | --categories | --axle-configurations [--categorise]]
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "catalogue_file.h"
#include "command_line.h"
#include "commands.h"
#include "error.h"
#include "json.h"
#include "replacing_file.h"
#include "vehicle_classes.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

const char* const USAGE = "classes CONF [--subclasses | --categories | --axle-configurations [--categorise]] [-o OUT]";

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

int run_classes(const std::vector<std::string>& args)
{
    CommandLine line("classes", USAGE, "The vehicle catalogue as JSON, or one of its lists.");
    std::string conf, output;
    bool subclasses = false, categories = false, axle_configurations = false, categorise = false;
    line.argument("CONF", conf, "the catalogue (vehicle_classes.conf; - for the standard input)");
    auto* s = line.app().add_flag("--subclasses", subclasses, "the subclasses, ascending");
    auto* c = line.app().add_flag("--categories", categories, "the categories, ascending");
    auto* a = line.app().add_flag("--axle-configurations", axle_configurations, "the axle configuration codes");
    line.app().add_flag("--categorise", categorise, "the codes grouped by category letter")->needs(a);
    s->excludes(c)->excludes(a);
    c->excludes(a);
    line.output(output);
    if (!line.parse(args)) return 0;
    const std::string query = subclasses            ? "--subclasses"
                              : categories          ? "--categories"
                              : axle_configurations ? "--axle-configurations"
                                                    : "";

    VehicleClasses catalogue = load_catalogue_file(conf);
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
    write_output(output.empty() ? "-" : output, [&](const ChunkSink& put) { put(out + "\n"); });
    return 0;
}

const bool registered = register_command("classes", USAGE, run_classes);

}  // namespace

}  // namespace wimdesk
