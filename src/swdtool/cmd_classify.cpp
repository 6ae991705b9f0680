// swdtool classify CONF [D1 D2 ...]: the light classification of a list of axle distances.
#include <cstdio>
#include <string>
#include <vector>

#include "axle_group_string.h"
#include "catalogue_file.h"
#include "command_line.h"
#include "commands.h"
#include "error.h"
#include "json.h"
#include "number_text.h"
#include "replacing_file.h"
#include "vehicle_classes.h"

namespace wimdesk {

namespace {

const char* const USAGE = "classify CONF [D1 D2 ...] [-o OUT]";

int run_classify(const std::vector<std::string>& args)
{
    CommandLine line("classify", USAGE,
                     "The light classification of a list of axle distances: subclass, axle configuration and axle "
                     "groups.");
    std::string conf, output;
    std::vector<std::string> texts;
    line.argument("CONF", conf, "the catalogue (vehicle_classes.conf; - for the standard input)");
    line.app().add_option("D", texts, "the axle distances in metres, front to back")->type_name("");
    line.output(output);
    if (!line.parse(args)) return 0;
    std::vector<double> distances;
    for (const std::string& text : texts) {
        std::optional<double> d = parse_number(text);
        if (!d) line.refuse("'" + text + "' is no number");
        distances.push_back(*d);
    }
    VehicleClasses catalogue = load_catalogue_file(conf);

    long long subclass = catalogue.match(distances);
    std::optional<std::string> code;
    if (subclass != catalogue.noclass) code = catalogue.vehicleclass(subclass).axle_configuration;
    // As a correction writes it: a group that one digit cannot hold is refused with its axles.
    const std::string axgrps = group_string(catalogue.groups(distances));

    const std::string text = "{\"subclass\": " + std::to_string(subclass) +
                             ", \"axle_configuration\": " + (code ? json_string(*code) : std::string("null")) +
                             ", \"axgrps\": " + json_string(axgrps) + "}\n";
    write_output(output.empty() ? "-" : output, [&](const ChunkSink& put) { put(text); });
    return 0;
}

const bool registered = register_command("classify", USAGE, run_classify);

}  // namespace

}  // namespace wimdesk
