#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wimdesk {

class SWD;
struct TaskControl;

// What a chart asks for: two quantities as the chart reads them (a tag path each, or for y a
// decimal group size: the weight of every axle group of that many axles), one lane or every
// lane, a range (NaN for a side means the data's own extent) and the grid it is binned into.
struct ChartRequest {
    std::string key_x, key_y;
    std::optional<std::string> lane;
    double x_min, x_max, y_min, y_max;
    int columns = 1, rows = 1;
};

// The whole document's points binned into columns x rows cells over the range used; row 0 is at
// y_min. Per cell the identity of the first vehicle (document order) that falls in it, 0 for none.
struct ChartGrid {
    double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    int columns = 0, rows = 0;
    std::vector<std::int64_t> counts;     // row-major
    std::vector<std::uint64_t> vehicles;  // VehicleId per cell
    std::uint64_t total = 0;              // points inside the range
};

// Throws Error for a grid that cannot be made: no cells or too many, infinite bounds, a range
// whose lower bound lies above its upper one.
void check_chart_request(const ChartRequest& request);

// The whole document binned to the request's grid, read afresh (ChartCache keeps what it reads).
// Safe to call from several threads while nothing writes the tree. Throws Error for a grid that
// cannot be made; with a control, progress counts vehicles read and a cancel throws Cancelled.
ChartGrid chart_grid(const SWD& doc, const ChartRequest& request, TaskControl* control = nullptr);

}  // namespace wimdesk
