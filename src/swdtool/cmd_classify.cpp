// swdtool classify CONF [D1 D2 ...]: the light classification of a list of axle distances.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands.h"
#include "error.h"
#include "json.h"
#include "number_text.h"
#include "vehicle_classes.h"

namespace wimdesk {

namespace {

const char* const USAGE = "classify CONF [D1 D2 ...]   (axle distances in metres)";

// A missing file is an error on the command line, though the catalogue reader takes it for empty.
VehicleClasses load_catalogue(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw Error(path + ": no such file");
    if (std::filesystem::is_directory(path, ec)) throw Error(path + ": is a directory");
    if (!std::ifstream(path)) throw Error(path + ": cannot be opened");
    return VehicleClasses(path);
}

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
    VehicleClasses catalogue = load_catalogue(args[0]);

    long long subclass = catalogue.match(distances);
    std::optional<std::string> code;
    if (subclass != catalogue.noclass) code = catalogue.vehicleclass(subclass).axle_configuration;
    std::string axgrps;
    for (long long size : catalogue.groups(distances)) axgrps += std::to_string(size);

    std::printf("{\"subclass\": %lld, \"axle_configuration\": %s, \"axgrps\": %s}\n", subclass,
                code ? json_string(*code).c_str() : "null", json_string(axgrps).c_str());
    return 0;
}

const bool registered = register_command("classify", USAGE, run_classify);

}  // namespace

}  // namespace wimdesk
