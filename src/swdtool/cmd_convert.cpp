// swdtool convert: reads every vehicle with the record reader and writes them with the writer,
// batch by batch as they are read.
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "commands.h"
#include "error.h"
#include "replacing_file.h"
#include "swd.h"
#include "swd_batches.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE = "convert IN OUT [--sequential]   (OUT - for the standard output)";
constexpr double G = 9.81;

// "\rconverted N vehicles..." on a terminal, a few times a second, once converting takes a while.
class Progress {
public:
    Progress() : shown_(::isatty(2) == 1), start_(std::chrono::steady_clock::now()) {}
    void update(size_t done)
    {
        if (!shown_) return;
        auto now = std::chrono::steady_clock::now();
        if (now - start_ < std::chrono::milliseconds(500) || now - last_ < std::chrono::milliseconds(200)) return;
        last_ = now;
        printed_ = true;
        std::fprintf(stderr, "\rconverted %zu vehicles...", done);
    }
    void finish(size_t done)
    {
        if (printed_) std::fprintf(stderr, "\rconverted %zu vehicles\n", done);
    }

private:
    bool shown_;
    bool printed_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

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
    std::vector<std::string> files;
    bool sequential = false;
    for (const std::string& a : args) {
        if (a == "--sequential")
            sequential = true;
        else if (!a.empty() && a[0] == '-' && a != "-")
            throw Error("convert: unknown option '" + a + "'\nusage: swdtool " + USAGE);
        else
            files.push_back(a);
    }
    if (files.size() != 2) throw Error(std::string("usage: swdtool ") + USAGE);
    const std::string& in = files[0];
    const std::string& out = files[1];

    std::string site = get_site_name(in);
    Progress progress;
    try {
        if (sequential)
            convert_sequential(in, out, site, progress);
        else
            convert_parallel(in, out, site, progress);
    } catch (const VehicleReadError& e) {
        throw Error(e.where() + ": " + e.what());
    }
    return 0;
}

const bool registered = register_command("convert", USAGE, run_convert);

}  // namespace

}  // namespace wimdesk
