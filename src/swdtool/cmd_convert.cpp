// swdtool convert: reads every vehicle with the record reader and writes them with the writer.
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "commands.h"
#include "error.h"
#include "swd.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE = "convert IN OUT [--sequential]";
constexpr double G = 9.81;

// "\rread N vehicles..." on a terminal, a few times a second, once reading takes a while.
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
        std::fprintf(stderr, "\rread %zu vehicles...", done);
    }
    void finish(size_t done)
    {
        if (printed_) std::fprintf(stderr, "\rread %zu vehicles, writing...\n", done);
    }

private:
    bool shown_;
    bool printed_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

int run_convert(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    bool sequential = false;
    for (const std::string& a : args) {
        if (a == "--sequential")
            sequential = true;
        else if (!a.empty() && a[0] == '-')
            throw Error("convert: unknown option '" + a + "'\nusage: swdtool " + USAGE);
        else
            files.push_back(a);
    }
    if (files.size() != 2) throw Error(std::string("usage: swdtool ") + USAGE);
    const std::string& in = files[0];
    const std::string& out = files[1];

    std::string site = get_site_name(in);
    Progress progress;
    std::vector<VehicleRecord> records;
    try {
        if (sequential) {
            SwdRecordGenerator reader = parse_swd_gen(in, G);
            while (std::optional<VehicleRecord> r = reader.next()) {
                records.push_back(std::move(*r));
                if (records.size() % 4096 == 0) progress.update(records.size());
            }
        } else {
            records = parse_swd(in, G, [&](size_t done, size_t) { progress.update(done); });
        }
    } catch (const VehicleReadError& e) {
        throw Error(e.where() + ": " + e.what());
    }
    progress.finish(records.size());
    write_swd(records, out, site);
    return 0;
}

const bool registered = register_command("convert", USAGE, run_convert);

}  // namespace

}  // namespace wimdesk
