#pragma once
// The chart data's reading and binning, for the chart cache beside it (private to the views).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart_grid.h"

namespace wimdesk {

class SWD;
struct TaskControl;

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

// A cancel throws Cancelled: half a set is never handed out.
std::shared_ptr<const ChartPoints> read_chart_points(const SWD& doc, const std::string& key_x, const std::string& key_y,
                                                     TaskControl* control);
ChartGrid bin_chart_points(const ChartPoints& points, const ChartRequest& request);
bool same_request(const ChartRequest& a, const ChartRequest& b);

}  // namespace wimdesk
