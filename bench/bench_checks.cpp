// Checking every vehicle of a document, and re-checking one after a correction, against the
// correction itself. Prints seconds; bench_checks.sh sets them beside xmllint --noout.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "checks.h"
#include "history.h"
#include "stopwatch.h"
#include "utilities.h"

using namespace wimdesk;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_checks FILE.swd [RUNS] (vehicle_classes.conf beside it)\n");
        return 2;
    }
    const std::string path = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
    SWD doc(path, folder + "/vehicle_classes.conf");
    DocumentChecks checks(doc, load_check_settings(check_settings_path(path)));

    double best = 1e300;
    for (int r = 0; r < runs; ++r) best = std::min(best, seconds([&] { checks.check_all(); }));
    size_t found = 0;
    for (const auto& [id, count] : checks.counts()) found += count;
    std::printf("vehicles: %zu, findings: %zu\n", doc.vehicles.size(), found);
    std::printf("check all: %.6f s\n", best);

    // A correction of one vehicle in the middle, as the window makes it (one step of the history),
    // and the re-check that follows it, many times.
    const long long row = static_cast<long long>(doc.length() / 2);
    const VehicleId id = doc.vehicle_id(row);
    const std::string gvw = std::to_string(100 + row % 7);
    constexpr int EDITS = 2000;
    History history(doc);
    const double edit = seconds([&] {
        for (int i = 0; i < EDITS; ++i)
            history.record_edit(
                id, [&] { doc.edit_text(row, "wim/gvw", i % 2 ? gvw : "123.4"); }, "");
    });
    const double recheck = seconds([&] {
        for (int i = 0; i < EDITS; ++i) checks.recheck(id);
    });
    std::printf("correction: %.9f s\n", edit / EDITS);
    std::printf("recheck: %.9f s\n", recheck / EDITS);
    return 0;
}
