// One run of the large-file figures on one SWD file: the opening in one pass and in parts, the
// first, repeated and reversed sort of a column, a filter, chart data and the save. Prints
// "name seconds" lines for bench_large.sh, which pairs them with their anchors.
//
// usage: bench_large open_serial|open_parallel|all FILE.swd (vehicle_classes.conf beside it)
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "chart_cache.h"
#include "replacing_file.h"
#include "sort_key_cache.h"
#include "stopwatch.h"
#include "utilities.h"

using namespace wimdesk;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_large open_serial|open_parallel|all FILE.swd\n");
        return 2;
    }
    prepare_document_parser();
    const std::string mode = argv[1], path = argv[2];
    const std::string classes = (std::filesystem::path(path).parent_path() / "vehicle_classes.conf").string();
    auto report = [](const char* name, double s) { std::printf("%s %.6f\n", name, s); };

    // Each opening in a process of its own: memory freed before a parse slows its first
    // allocations (malloc consolidates what was freed).
    std::unique_ptr<SWD> doc;
    LoadReport load;
    const size_t parts = mode == "open_serial" ? 1 : 0;
    report(mode == "open_serial" ? "open_serial" : "open_parallel", seconds([&] {
               doc = std::make_unique<SWD>(path, classes, LoadOptions{parts, &load});
           }));
    std::printf("parts %zu\n", load.parts);
    if (mode != "all") {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak_kb %ld\n", usage.ru_maxrss);
        std::fflush(stdout);
        std::_Exit(0);
    }

    // The previous path: field values per vehicle, compared as variants.
    report("sort_previous", seconds([&] {
               const std::vector<FieldValue> keys = doc->ordering_keys("wim/v");
               std::vector<size_t> view = doc->sorted_indices;
               std::stable_sort(view.begin(), view.end(),
                                [&](size_t a, size_t b) { return key_less(keys[a], keys[b]); });
           }));
    // Keys kept as the window keeps them.
    SortKeyCache keys;
    report("sort_first", seconds([&] { doc->sort_by_column("wim/gvw", 0, &keys); }));
    report("sort_reverse", seconds([&] { doc->sort_by_column("wim/gvw", 0, &keys); }));
    report("sort_repeat", seconds([&] { doc->sort_by_column("wim/gvw", 0, &keys); }));
    report("sort_text", seconds([&] { doc->sort_by_column("other/pb/note", 0, &keys); }));
    TagLimits limits{{"wim/gvw", {std::string("100"), std::string("300")}}};
    report("filter", seconds([&] { doc->filter_by_column(limits, 0, false, &keys); }));
    doc->filter_by_column({}, 0, false);
    const double none = std::nan("");
    ChartRequest chart{"wim/ts", "wim/gvw", std::nullopt, none, none, none, none, 800, 400};
    ChartCache charts;
    report("chart", seconds([&] { charts.grid(*doc, chart); }));
    report("chart_again", seconds([&] { charts.grid(*doc, chart); }));
    // Saved into a folder of its own: the generated files and their folder are shared and only read.
    std::string folder = (std::filesystem::temp_directory_path() / "bench_large-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string out = folder + "/saved.swd";
    report("save", seconds([&] {
               write_file_replacing(out, [&](const ChunkSink& sink) { doc->get_swd_generator(sink, false); });
           }));
    // The previous path: one vehicle after the other on the calling thread, every node through
    // libxml2.
    report("save_serial", seconds([&] {
               write_file_replacing(out, [&](const ChunkSink& sink) {
                   doc->write_vehicles(doc->save_order(false), sink, 1, VehicleSerialiser::Libxml2);
               });
           }));
    // The vehicles written directly, on the calling thread alone.
    report("save_direct_serial", seconds([&] {
               write_file_replacing(
                   out, [&](const ChunkSink& sink) { doc->write_vehicles(doc->save_order(false), sink, 1); });
           }));
    std::filesystem::remove_all(folder);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_kb %ld\n", usage.ru_maxrss);
    std::fflush(stdout);
    report("free_tree", seconds([&] { doc.reset(); }));
    return 0;
}
