#pragma once
// The arithmetic of a chart on screen: the ranges its axes show, the step between their ticks,
// and which cell or point lies under the pointer. Plot coordinates are pixels from the plot
// area's top left corner; grid rows count from the bottom, as ChartGrid's do.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "chart_grid.h"

namespace wimdesk {

struct AxisRange {
    double min = 0, max = 1;
};

// The finite values with a twentieth of their spread on either side, so no mark sits on the
// frame; a single value gets a twentieth of its size (at least 1) instead; no value gives 0 to 1.
AxisRange padded_range(const std::vector<double>& values);

// A time axis from the first to the last instant (milliseconds); a single instant gets an hour on
// either side.
AxisRange time_range(double first_ms, double last_ms);

// Noon of a day written 2023-03-06, in milliseconds since 1970 (UTC): where a figure of that
// day is drawn; none for a text that is no day.
std::optional<double> noon_of_day(const std::string& day);
// A time axis over whole days given by their noons: from the first one's midnight to the end of
// the last one.
AxisRange days_range(double first_noon, double last_noon);

// A figure's axis around its values and its band: a tenth of their spread on either side, at
// least a fiftieth of the largest value and at least 0.01, so a flat line does not sit on the frame.
AxisRange figure_range(const std::vector<double>& values);

// A round step between ticks (1, 2 or 5 times a power of ten), the smallest that makes at most
// eight steps over the span; 1 for a span that is no positive finite number.
double tick_step(double span);

// Decimals a tick label needs at that step between ticks: 0 from 1 on, 1 from 0.1 on, else 2.
int label_decimals(double step);

struct GridCell {
    int column = 0, row = 0;
    std::size_t index = 0;  // row * columns + column
};

// The cell of a columns x rows grid spread over a width x height plot under a point: the right
// and top edges belong to the last cells, as the upper end of a range does when binning; none
// outside the plot.
std::optional<GridCell> cell_at(double x, double y, double width, double height, int columns, int rows);

// The non-empty cell nearest to the cell under a point, counting in cells, at most `reach` cells
// away in each direction; the first in row-major order among equally near ones.
std::optional<GridCell> nearest_filled_cell(const ChartGrid& grid, double x, double y, double width, double height,
                                            int reach = 2);

// The middle of a cell in the grid's units: where a grid's mark is drawn.
struct ChartPoint {
    double x = 0, y = 0;
};
ChartPoint cell_middle(const ChartGrid& grid, const GridCell& cell);

// The indices of the points to draw so that each cell of a columns x rows grid over the range
// gets at most one mark (the first point in it); points outside the range count in cells beyond
// it, as a chart library draws them clipped. A range of one value puts every point in one cell.
struct PlotRange {
    double x_min = 0, x_max = 1, y_min = 0, y_max = 1;
};
std::vector<std::size_t> distinct_cells(const std::vector<double>& xs, const std::vector<double>& ys,
                                        const PlotRange& range, int columns, int rows);

// The marks of one set of points: those of its points that are drawn.
struct MarkSet {
    std::vector<double> xs, ys;
    std::vector<std::size_t> kept;  // indices into xs and ys
};
struct MarkHit {
    std::size_t set = 0, point = 0;
};
// The mark drawn nearest to a point of a width x height plot showing `range`, within `reach`
// pixels; of equally near ones the first (earlier sets first); none when the range is no range.
std::optional<MarkHit> nearest_mark(const std::vector<MarkSet>& sets, const PlotRange& range, double x, double y,
                                    double width, double height, double reach);

// Lanes read as numbers binned one to a cell: cells of width one centred on the whole numbers
// from the extent's lowest to its highest lane; none for an extent that is no range of at most
// `most` lanes.
struct LaneCells {
    double low = 0, high = 0;  // the range to bin: half a lane beyond the outer ones
    int count = 0;
};
std::optional<LaneCells> lane_cells(double lowest, double highest, int most = 1000);
// The lanes of the non-empty cells of a grid binned over lane_cells, as whole numbers.
std::vector<std::string> lane_names(const ChartGrid& grid, const LaneCells& cells);

// Each text once: numbers in numeric order (equal ones by their text), then the others in text order.
std::vector<std::string> distinct_sorted(std::vector<std::string> texts);

}  // namespace wimdesk
