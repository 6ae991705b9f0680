// Times the codec's readers on one file, side by side: the span scan, one batch pass, the
// parallel reader that holds every record and the one-at-a-time reader. Prints seconds per phase and the ratios;
// bench_codec.sh adds grep.
#include <algorithm>
#include <cstdio>
#include <string>

#include "stopwatch.h"
#include "swd.h"
#include "swd_batches.h"

using namespace wimdesk;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_codec FILE.swd\n");
        return 2;
    }
    std::string path = argv[1];
    size_t spans = 0, parallel = 0, sequential = 0;
    // The scan is short: best of three, as the script does for grep.
    double scan = 1e300;
    for (int i = 0; i < 3; ++i) scan = std::min(scan, seconds([&] { spans = get_vehicles_bytes(path).size(); }));
    double name = seconds([&] { get_site_name(path); });
    size_t batched = 0;
    double pass = seconds([&] {
        const SwdVehicles vehicles(path);
        vehicles.read<size_t>(
            9.81, [](std::vector<VehicleRecord>& records, size_t) { return records.size(); },
            [&](size_t& n, size_t) { batched += n; });
    });
    // The records of parse_swd are freed after the clock has stopped; those of the one-at-a-time
    // reader as they come, which is how it is used.
    std::vector<VehicleRecord> all_records;
    double all = seconds([&] { all_records = parse_swd(path, 9.81); });
    parallel = all_records.size();
    all_records = {};
    double one = seconds([&] {
        SwdRecordGenerator reader = parse_swd_gen(path, 9.81);
        while (reader.next()) ++sequential;
    });
    if (spans != parallel || spans != sequential || spans != batched) {
        std::fprintf(stderr, "bench_codec: the readers disagree: %zu spans, %zu, %zu and %zu records\n", spans, batched,
                     parallel, sequential);
        return 1;
    }
    std::printf("vehicles %zu\n", spans);
    std::printf("span_scan_s %.3f\n", scan);
    std::printf("site_name_s %.3f\n", name);
    std::printf("batch_pass_s %.3f\n", pass);
    std::printf("parse_swd_s %.3f\n", all);
    std::printf("parse_swd_gen_s %.3f\n", one);
    std::printf("parse_swd_gen/parse_swd %.2f\n", one / all);
    return 0;
}
