// swdtool convert: reads every vehicle with the record reader and writes them with the writer,
// batch by batch as they are read.
#include <cstdio>

#include "command_line.h"
#include "commands.h"
#include "error.h"
#include "progress.h"
#include "replacing_file.h"
#include "standard_input.h"
#include "swd.h"
#include "swd_batches.h"
#include "warning_channel.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE = "convert IN (OUT | -o OUT) [--sequential] [-q] [--progress]";
constexpr double G = 9.81;

// Reading faults come before writing faults, as when every vehicle was read before the first
// byte was written: the rest of the file is read when a write fails, and a reading fault wins.
void convert_sequential(const std::string& in, const std::string& out, const std::string& site, Progress& progress)
{
    SwdRecordGenerator reader = parse_swd_gen(in, G);
    std::optional<VehicleRecord> current;
    size_t count = 0;
    try {
        write_output(out, [&](const ChunkSink& put) {
            write_swd_text(
                put,
                [&]() -> const VehicleRecord* {
                    current = reader.next();
                    if (!current) return nullptr;
                    if (++count % 4096 == 0) progress.update(count);
                    return &*current;
                },
                site);
        });
    } catch (const VehicleReadError&) {
        throw;
    } catch (...) {
        while (reader.next()) {}
        throw;
    }
    progress.finish(count);
}

void convert_parallel(const std::string& in, const std::string& out, const std::string& site, Progress& progress)
{
    const SwdVehicles vehicles(in);
    bool reading = false;
    try {
        write_output(out, [&](const ChunkSink& put) {
            reading = true;
            vehicles.read<std::string>(
                G,
                [](std::vector<VehicleRecord>& records, size_t first) {
                    std::string lines;
                    for (size_t i = 0; i < records.size(); ++i)
                        append_swd_vehicle_line(lines, records[i], first + i + 1);
                    return lines;
                },
                [&](std::string& lines, size_t first) {
                    if (first == 0) put(swd_head(site));
                    put(lines);
                },
                [&](size_t done, size_t) { progress.update(done); });
            if (vehicles.size() == 0) put(swd_head(site));
            put(swd_tail());
        });
    } catch (const VehicleReadError&) {
        throw;
    } catch (...) {
        // A pass that ran has read every vehicle before a failure of its own came out.
        if (!reading)
            vehicles.read<char>(
                G, [](std::vector<VehicleRecord>&, size_t) { return char(); }, [](char&, size_t) {});
        throw;
    }
    progress.finish(vehicles.size());
}

int run_convert(const std::vector<std::string>& args)
{
    CommandLine line("convert", USAGE,
                     "Reads every vehicle with the record reader and writes them with the record writer.");
    std::string in, out, output;
    bool sequential = false, quiet = false;
    int shown = 0;
    line.argument("IN", in, "the SWD file to read (- for the standard input)");
    auto* positional =
        line.app().add_option("OUT", out, "the file to write (- for the standard output)")->type_name("");
    line.output(output, "the file to write, as OUT")->excludes(positional);
    line.app().add_flag("--sequential", sequential, "read with one thread, vehicle by vehicle");
    line.quiet(quiet);
    line.progress(shown);
    if (!line.parse(args)) return 0;
    if (!output.empty()) out = output;
    if (out.empty()) line.refuse("no output given (OUT or -o OUT)");
    std::optional<SilencedWarnings> silenced;
    if (quiet) silenced.emplace();

    const InputFile input(in);
    std::string site = get_site_name(input.path());
    Progress progress("converted", shown, quiet);
    try {
        if (sequential)
            convert_sequential(input.path(), out, site, progress);
        else
            convert_parallel(input.path(), out, site, progress);
    } catch (const VehicleReadError& e) {
        throw Error(e.where() + ": " + e.what());
    }
    return 0;
}

const bool registered = register_command("convert", USAGE, run_convert);

}  // namespace

}  // namespace wimdesk
