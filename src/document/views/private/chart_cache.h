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
#include "chart_grid.h"
#include "kept.h"

namespace wimdesk {

// The points of one pair of quantities over every lane, read from the tree at one revision. A
// lane's points are those whose lane is that lane: one read of the tree serves every lane.
struct ChartPoints {
    static constexpr std::uint32_t NO_LANE = UINT32_MAX;
    std::string key_x, key_y;
    std::uint64_t revision = 0;
    std::vector<double> xs, ys;
    std::vector<std::uint64_t> ids;
    std::vector<std::uint32_t> lanes;     // per point, an index into lane_names or NO_LANE
    std::vector<std::string> lane_names;  // each lane text once
};

class SortKeys;

// The sort keys of the columns read so far, each at the revision it was read.
struct KeyCache {
    std::mutex mutex;
    std::vector<std::tuple<std::string, std::uint64_t, std::shared_ptr<const SortKeys>>> keys;
};

struct KeptGrid {
    ChartRequest request;
    std::uint64_t revision = 0;
    std::shared_ptr<const ChartGrid> grid;
};

struct ChartCache {
    std::mutex mutex;
    std::vector<std::shared_ptr<const ChartPoints>> points;  // most recently used last
    std::vector<KeptGrid> grids;                             // most recently made last
    Kept<AxisDomains> domains;                               // guarded by itself, not by `mutex`
};

}  // namespace wimdesk
