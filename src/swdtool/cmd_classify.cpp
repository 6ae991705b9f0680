// swdtool classify CONF [D1 D2 ...]: the light classification of a list of axle distances.
#include <cstdio>
#include <string>
#include <vector>

#include "axle_group_string.h"
#include "catalogue_file.h"
#include "commands.h"
#include "error.h"
#include "json.h"
#include "number_text.h"
#include "vehicle_classes.h"

namespace wimdesk {

namespace {

const char* const USAGE = "classify CONF [D1 D2 ...]   (axle distances in metres)";

int run_classify(const std::vector<std::string>& args)
{
    if (args.empty()) {
        std::fprintf(stderr, "swdtool classify: no catalogue given\nusage: swdtool %s\n", USAGE);
        return 1;
    }
    std::vector<double> distances;
    for (size_t i = 1; i < args.size(); ++i) {
        std::optional<double> d = parse_number(args[i]);
        if (!d) throw Error("'" + args[i] + "' is no number");
        distances.push_back(*d);
    }
    VehicleClasses catalogue = load_catalogue_file(args[0]);

    long long subclass = catalogue.match(distances);
    std::optional<std::string> code;
    if (subclass != catalogue.noclass) code = catalogue.vehicleclass(subclass).axle_configuration;
    // As a correction writes it: a group that one digit cannot hold is refused with its axles.
    const std::string axgrps = group_string(catalogue.groups(distances));

    std::printf("{\"subclass\": %lld, \"axle_configuration\": %s, \"axgrps\": %s}\n", subclass,
                code ? json_string(*code).c_str() : "null", json_string(axgrps).c_str());
    return 0;
}

const bool registered = register_command("classify", USAGE, run_classify);

}  // namespace

}  // namespace wimdesk
