// swdtool generate: synthetic motorway traffic with its catalogue.
#include <climits>
#include <fstream>
#include <optional>
#include <sstream>

#include "commands.h"
#include "error.h"
#include "generate_vehicles.h"
#include "number_text.h"
#include "replacing_file.h"
#include "swd.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE = "generate --vehicles N [--seed S] [--lanes K] [--days D] -o OUT.swd";

long long integer_option(const std::string& name, const std::string& text, long long least, long long most)
{
    auto value = parse_integer(text);
    if (!value || *value < least || *value > most)
        throw Error("generate: " + name + " needs an integer from " + std::to_string(least) + " to " +
                    std::to_string(most) + ", not '" + text + "'");
    return *value;
}

std::string catalogue_beside(const std::string& path)
{
    size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "vehicle_classes.conf";
}

std::optional<std::string> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int run_generate(const std::vector<std::string>& args)
{
    GenerateOptions options;
    std::optional<long long> vehicles;
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size() ||
            (a != "--vehicles" && a != "--seed" && a != "--lanes" && a != "--days" && a != "-o"))
            throw Error("generate: unexpected argument '" + a + "'\nusage: swdtool " + USAGE);
        const std::string& value = args[++i];
        if (a == "--vehicles")
            vehicles = integer_option(a, value, 0, 100000000);
        else if (a == "--seed")
            options.seed = uint64_t(integer_option(a, value, LLONG_MIN, LLONG_MAX));
        else if (a == "--lanes")
            options.lanes = int(integer_option(a, value, 1, 20));
        else if (a == "--days")
            options.days = int(integer_option(a, value, 1, 3660));
        else
            out = value;
    }
    if (!vehicles || out.empty()) throw Error(std::string("usage: swdtool ") + USAGE);
    options.vehicles = size_t(*vehicles);

    // A catalogue already beside OUT may be somebody's real one: replace only our own.
    std::string catalogue = generate_catalogue_text();
    std::string conf = catalogue_beside(out);
    std::optional<std::string> existing = read_file(conf);
    if (existing && *existing != catalogue)
        throw Error("generate: " + conf + " exists and is not the generated catalogue; move it away first");

    // Both files are written in full before either is put in place, so a failure (a full disk)
    // leaves neither. The catalogue goes first: a data file never stands without its catalogue.
    TrafficGenerator traffic(options);
    std::optional<VehicleRecord> current;
    PreparedFile data = prepare_file_replacing(out, [&](const ChunkSink& put) {
        write_swd_text(
            put,
            [&]() {
                current = traffic.next();
                return current ? &*current : nullptr;
            },
            "Synthetic motorway site (seed " + std::to_string(options.seed) + ")");
    });
    if (!existing) {
        PreparedFile conf_file = prepare_file_replacing(conf, [&](const ChunkSink& put) { put(catalogue); });
        conf_file.commit();
    }
    data.commit();
    return 0;
}

const bool registered = register_command("generate", USAGE, run_generate);

}  // namespace

}  // namespace wimdesk
