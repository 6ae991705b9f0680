// Opening a document against sorting and filtering its row view, side by side on one file.
// Prints seconds per phase and each phase as a fraction of the opening.
#include <cstdio>
#include <string>

#include "sort_key_cache.h"
#include "stopwatch.h"
#include "utilities.h"

using namespace wimdesk;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_row_view FILE.swd (vehicle_classes.conf beside it)\n");
        return 2;
    }
    std::string path = argv[1];
    std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));

    std::unique_ptr<SWD> doc;
    double open = seconds([&] { doc = std::make_unique<SWD>(path, folder + "/vehicle_classes.conf"); });
    std::printf("vehicles: %zu\n", doc->vehicles.size());
    std::printf("%-34s %8.3f s\n", "open", open);

    auto report = [&](const char* what, double s) { std::printf("%-34s %8.3f s  %5.3f of open\n", what, s, s / open); };
    long long row = 0;
    SortKeyCache keys;  // kept as the window keeps them
    report("sort by gross weight", seconds([&] { row = doc->sort_by_column("wim/gvw", row, &keys); }));
    report("sort by gross weight, descending", seconds([&] { row = doc->sort_by_column("wim/gvw", row, &keys); }));
    report("sort by time", seconds([&] { row = doc->sort_by_column("wim/ts", row, &keys); }));
    report("sort by lane (text)", seconds([&] { row = doc->sort_by_column("wim/lane", row, &keys); }));
    TagLimits heavy = {{"wim/gvw", {std::string("98.1"), std::nullopt}},
                       {"wim/v", {std::string("20.0"), std::string("30.0")}}};
    report("filter gvw >= 10 t, 72-108 km/h",
           seconds([&] { row = doc->filter_by_column(heavy, row, false, &keys).value_or(0); }));
    std::printf("rows after the filter: %zu\n", doc->length());
    report("filter inverted", seconds([&] { row = doc->filter_by_column(heavy, row, true, &keys).value_or(0); }));
    report("filter cleared", seconds([&] { row = doc->filter_by_column({}, row, false, &keys).value_or(0); }));
    return 0;
}
