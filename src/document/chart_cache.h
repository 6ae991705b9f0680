#pragma once
// What SWD keeps of its chart data between calls (private to the document library).
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "axis_domains.h"

namespace wimdesk {

// The points of one pair of quantities and one lane, read from the tree at one revision.
struct ChartPoints {
    std::string key_x, key_y;
    std::optional<std::string> lane;
    std::uint64_t revision = 0;
    std::vector<double> xs, ys;
    std::vector<std::uint64_t> ids;
};

class SortKeys;

// The sort keys of the columns read so far, each at the revision it was read.
struct KeyCache {
    std::mutex mutex;
    std::vector<std::tuple<std::string, std::uint64_t, std::shared_ptr<const SortKeys>>> keys;
};

struct ChartCache {
    std::mutex mutex;
    std::vector<std::shared_ptr<const ChartPoints>> points;  // most recently used last
    std::optional<AxisDomains> domains;                      // read at domains_revision
    std::uint64_t domains_revision = 0;
};

}  // namespace wimdesk
