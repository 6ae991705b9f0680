// swdtool generate: synthetic motorway traffic with its catalogue.
#include <climits>
#include <fstream>
#include <optional>
#include <sstream>

#include "command_line.h"
#include "commands.h"
#include "error.h"
#include "generate_vehicles.h"
#include "number_text.h"
#include "replacing_file.h"
#include "swd.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE =
    "generate --vehicles N [--seed S] [--lanes K] [--days D] [--gvw-faults SHARE] [--truth FILE] -o OUT.swd";

long long integer_option(const CommandLine& line, const std::string& name, const std::string& text, long long least,
                         long long most)
{
    auto value = parse_integer(text);
    if (!value || *value < least || *value > most)
        line.refuse(name + " needs an integer from " + std::to_string(least) + " to " + std::to_string(most) +
                    ", not '" + text + "'");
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
    CommandLine line("generate", USAGE,
                     "Synthetic motorway traffic as an SWD file, with the catalogue beside it (vehicle_classes.conf).");
    GenerateOptions options;
    std::string vehicles, seed, lanes, days, gvw_faults, truth, out;
    line.app().add_option("--vehicles", vehicles, "how many vehicles")->required()->type_name("N");
    line.app().add_option("--seed", seed, "the seed of the random draws (default 1)")->type_name("S");
    line.app().add_option("--lanes", lanes, "how many lanes, 1 to 20")->type_name("K");
    line.app().add_option("--days", days, "over how many days, 1 to 3660")->type_name("D");
    line.app()
        .add_option("--gvw-faults", gvw_faults,
                    "the share of records (0 to 1) whose gross weight is off the sum of the axle weights (default 0)")
        ->type_name("SHARE");
    line.app()
        .add_option("--truth", truth,
                    "a CSV file with the fault planted in each record: position,fault (none, ghost-axle, "
                    "two-vehicles, unequal-group, gvw-sum)")
        ->type_name("FILE");
    line.app().add_option("-o,--output", out, "the SWD file to write")->required()->type_name("FILE");
    if (!line.parse(args)) return 0;
    options.vehicles = size_t(integer_option(line, "--vehicles", vehicles, 0, 100000000));
    if (line.app().count("--seed")) options.seed = uint64_t(integer_option(line, "--seed", seed, LLONG_MIN, LLONG_MAX));
    if (line.app().count("--lanes")) options.lanes = int(integer_option(line, "--lanes", lanes, 1, 20));
    if (line.app().count("--days")) options.days = int(integer_option(line, "--days", days, 1, 3660));
    if (line.app().count("--gvw-faults")) {
        auto share = parse_number(gvw_faults);
        if (!share || !(*share >= 0 && *share <= 1))
            line.refuse("--gvw-faults needs a share from 0 to 1, not '" + gvw_faults + "'");
        options.gvw_fault_share = *share;
    }
    if (out == "-") line.refuse("-o needs a file: the catalogue is written beside it");
    if (!truth.empty() && (truth == out || truth == catalogue_beside(out)))
        line.refuse("--truth needs a file of its own, not " + truth);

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
    std::string faults = "position,fault\n";
    size_t position = 0;
    PreparedFile data = prepare_file_replacing(out, [&](const ChunkSink& put) {
        write_swd_text(
            put,
            [&]() {
                current = traffic.next();
                if (current && !truth.empty()) faults += std::to_string(++position) + ',' + traffic.last_fault() + '\n';
                return current ? &*current : nullptr;
            },
            "Synthetic motorway site (seed " + std::to_string(options.seed) + ")");
    });
    std::optional<PreparedFile> truth_file;
    if (!truth.empty()) truth_file = prepare_file_replacing(truth, [&](const ChunkSink& put) { put(faults); });
    if (!existing) {
        PreparedFile conf_file = prepare_file_replacing(conf, [&](const ChunkSink& put) { put(catalogue); });
        conf_file.commit();
    }
    data.commit();
    if (truth_file) truth_file->commit();
    return 0;
}

const bool registered = register_command("generate", USAGE, run_generate);

}  // namespace

}  // namespace wimdesk
