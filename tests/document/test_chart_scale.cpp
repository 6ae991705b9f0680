// The arithmetic of a chart on screen: axis ranges, tick steps and what lies under the pointer.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "chart_scale.h"

namespace wimdesk {
namespace {

TEST(ChartScale, PaddedRanges)
{
    struct Case {
        const char* what;
        std::vector<double> values;
        double min, max;
    };
    const Case cases[] = {
        {"no value", {}, 0, 1},
        {"only values that are no numbers", {NAN, INFINITY, -INFINITY}, 0, 1},
        {"one value: at least 1 either side", {5}, 4, 6},
        {"one negative value: a twentieth of its size", {-270}, -283.5, -256.5},
        {"equal values", {0, 0, 0}, -1, 1},
        {"a spread", {0, 10, 4}, -0.5, 10.5},
        {"negative values", {-10, -2}, -10.4, -1.6},
        {"what is no number is left out", {NAN, 3, INFINITY}, 2, 4},
        {"a spread beyond the largest double", {-1e308, 1e308}, -1.1e308, 1.1e308},
        {"bounds beyond the largest double", {-0.99 * DBL_MAX, 0.99 * DBL_MAX}, -DBL_MAX, DBL_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AxisRange r = padded_range(c.values);
        EXPECT_DOUBLE_EQ(r.min, c.min);
        EXPECT_DOUBLE_EQ(r.max, c.max);
    }
}

TEST(ChartScale, TimeAndFigureRanges)
{
    const double t = 1678061282995;
    EXPECT_DOUBLE_EQ(time_range(t, t).min, t - 3600000);
    EXPECT_DOUBLE_EQ(time_range(t, t).max, t + 3600000);
    EXPECT_DOUBLE_EQ(time_range(t, t + 5).min, t);
    EXPECT_DOUBLE_EQ(time_range(t, t + 5).max, t + 5);

    const double noon = 1678104000000;  // 2023-03-06 12:00 UTC
    EXPECT_EQ(noon_of_day("2023-03-06"), noon);
    EXPECT_EQ(noon_of_day("1970-01-01"), 12 * 3600000.0);
    EXPECT_EQ(noon_of_day("2024-02-29"), 1709208000000.0);
    for (const char* day : {"", "2023-02-29", "2023-3-06", "2023-03-06-00", "06.03.2023", "day"})
        EXPECT_FALSE(noon_of_day(day)) << day;
    EXPECT_DOUBLE_EQ(days_range(noon, noon).min, noon - 12 * 3600000);
    EXPECT_DOUBLE_EQ(days_range(noon, noon + 86400000).max, noon + 86400000 + 12 * 3600000);

    struct Case {
        const char* what;
        std::vector<double> values;
        double min, max;
    };
    const Case cases[] = {
        {"no value: 0 to 1, padded", {}, -0.1, 1.1},
        {"a spread: a tenth either side", {1, 3, NAN}, 0.8, 3.2},
        {"a flat line: a fiftieth of its value", {2, 2}, 1.96, 2.04},
        {"a flat line at zero: 0.01", {0}, -0.01, 0.01},
        {"negative values", {-5, -1}, -5.4, -0.6},
        {"beyond the largest double", {-0.95 * DBL_MAX, 0.95 * DBL_MAX}, -DBL_MAX, DBL_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AxisRange r = figure_range(c.values);
        EXPECT_DOUBLE_EQ(r.min, c.min);
        EXPECT_DOUBLE_EQ(r.max, c.max);
    }
}

TEST(ChartScale, TickSteps)
{
    struct Case {
        double span, step;
    };
    const Case cases[] = {
        {0, 1},       {-5, 1},        {NAN, 1},       {INFINITY, 1},    {8, 1},    {8.0001, 2},   {10, 2},
        {16, 2},      {16.1, 5},      {40, 5},        {41, 10},         {80, 10},  {0.3, 0.05},   {1000, 200},
        {8000, 1000}, {0.008, 0.001}, {1e300, 2e299}, {1e-300, 2e-301}, {38.2, 5}, {2.5e10, 5e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        EXPECT_DOUBLE_EQ(tick_step(c.span), c.step);
    }
    // never more than eight steps, never fewer than about three
    for (double span = 0.013; span < 1e12; span *= 1.37) {
        SCOPED_TRACE(span);
        EXPECT_LE(span / tick_step(span), 8 * (1 + 1e-12));
        EXPECT_GT(span / tick_step(span), 3.2);
    }

    const std::pair<double, int> decimals[] = {{5.0, 0}, {1.0, 0}, {0.99, 1}, {0.1, 1}, {0.05, 2}, {0.001, 2}};
    for (auto [step, places] : decimals) EXPECT_EQ(label_decimals(step), places) << step;
}

TEST(ChartScale, CellUnderAPoint)
{
    // a plot of 100 x 50 pixels in 10 x 5 cells of 10 x 10; rows count from the bottom
    struct Case {
        const char* what;
        double x, y;
        std::optional<std::pair<int, int>> cell;  // column, row
    };
    const Case cases[] = {
        {"bottom left corner", 0, 50, std::pair{0, 0}},
        {"top right corner: the last cells", 100, 0, std::pair{9, 4}},
        {"right edge", 100, 25, std::pair{9, 2}},
        {"top edge", 0, 0, std::pair{0, 4}},
        {"just inside the first cell", 9.99, 40.01, std::pair{0, 0}},
        {"on the border between cells: the upper one", 10, 40, std::pair{1, 1}},
        {"the middle", 50, 25, std::pair{5, 2}},
        {"left of the plot", -0.1, 25, std::nullopt},
        {"right of the plot", 100.1, 25, std::nullopt},
        {"above the plot", 50, -0.1, std::nullopt},
        {"below the plot", 50, 50.1, std::nullopt},
        {"no place", NAN, 25, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cell = cell_at(c.x, c.y, 100, 50, 10, 5);
        ASSERT_EQ(cell.has_value(), c.cell.has_value());
        if (!cell) continue;
        EXPECT_EQ(cell->column, c.cell->first);
        EXPECT_EQ(cell->row, c.cell->second);
        EXPECT_EQ(cell->index, size_t(c.cell->second * 10 + c.cell->first));
    }
    EXPECT_FALSE(cell_at(0, 0, 0, 50, 10, 5));  // a plot not laid out yet
    EXPECT_FALSE(cell_at(0, 0, 100, 50, 0, 5));
}

TEST(ChartScale, NearestFilledCell)
{
    // 6 x 4 cells over a plot of 60 x 40 pixels; filled: (0, 0), (4, 1), (3, 3), (5, 3)
    ChartGrid grid;
    grid.x_min = 0, grid.x_max = 12, grid.y_min = -4, grid.y_max = 4;
    grid.columns = 6, grid.rows = 4;
    grid.counts.assign(24, 0);
    grid.vehicles.assign(24, 0);
    const std::pair<int, int> filled[] = {{0, 0}, {4, 1}, {3, 3}, {5, 3}};
    for (auto [column, row] : filled) grid.counts[size_t(row * 6 + column)] = 1;
    auto pixel = [](int column, int row) { return std::pair{column * 10 + 5.0, 40 - (row * 10 + 5.0)}; };

    struct Case {
        const char* what;
        std::pair<double, double> at;
        std::optional<std::pair<int, int>> cell;
    };
    const Case cases[] = {
        {"a filled cell itself", pixel(4, 1), std::pair{4, 1}},
        {"two cells away", pixel(2, 0), std::pair{0, 0}},
        {"the nearest", pixel(4, 2), std::pair{4, 1}},
        {"equally near: the first in row-major order", pixel(4, 3), std::pair{3, 3}},
        {"a corner of the plot", {0, 40}, std::pair{0, 0}},
        {"the top right corner", {60, 0}, std::pair{5, 3}},
        {"three cells away from every filled cell", pixel(0, 3), std::nullopt},
        {"outside the plot", {61, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cell = nearest_filled_cell(grid, c.at.first, c.at.second, 60, 40);
        ASSERT_EQ(cell.has_value(), c.cell.has_value());
        if (!cell) continue;
        EXPECT_EQ(cell->column, c.cell->first);
        EXPECT_EQ(cell->row, c.cell->second);
        EXPECT_EQ(grid.counts[cell->index], 1);
    }
    EXPECT_FALSE(nearest_filled_cell(grid, pixel(0, 3).first, pixel(0, 3).second, 60, 40, 2));
    EXPECT_TRUE(nearest_filled_cell(grid, pixel(0, 3).first, pixel(0, 3).second, 60, 40, 3));

    const ChartPoint middle = cell_middle(grid, {4, 1, 10});
    EXPECT_DOUBLE_EQ(middle.x, 9);
    EXPECT_DOUBLE_EQ(middle.y, -1);

    grid.counts.pop_back();  // a grid whose counts do not fit its size
    EXPECT_FALSE(nearest_filled_cell(grid, pixel(4, 1).first, pixel(4, 1).second, 60, 40));
}

TEST(ChartScale, DistinctCells)
{
    const std::vector<double> xs{0, 0.05, 0.15, 1.0, NAN, 0.5, -0.05, 0.5};
    const std::vector<double> ys{0, 0.01, 0, 1, 0, 0.5, 0, 0.55};
    // 0 and 1 share a cell; 3 lies on the upper bounds, 6 left of the range; 4 has no place
    EXPECT_EQ(distinct_cells(xs, ys, {0, 1, 0, 1}, 10, 10), (std::vector<size_t>{0, 2, 3, 5, 6}));
    EXPECT_EQ(distinct_cells(xs, ys, {0, 1, 0, 1}, 10, 20), (std::vector<size_t>{0, 2, 3, 5, 6, 7}));
    // a range of one value along x: the columns are one
    EXPECT_EQ(distinct_cells(xs, ys, {0.5, 0.5, 0, 1}, 10, 10), (std::vector<size_t>{0, 3, 5}));
}

TEST(ChartScale, NearestMark)
{
    // 0..10 on both axes over 100 x 100 pixels: a value v lies at 10 v pixels (y from the bottom)
    const std::vector<MarkSet> sets{
        {{5, 9, 1}, {5, 9, 1}, {0, 1}},  // the point at 1, 1 is not drawn
        {{5.5}, {5}, {0}},
    };
    const PlotRange range{0, 10, 0, 10};
    struct Case {
        const char* what;
        double x, y;
        std::optional<std::pair<size_t, size_t>> hit;
    };
    const Case cases[] = {
        {"on a mark", 50, 50, std::pair{0, 0}},
        {"nearer to the later set", 53, 50, std::pair{1, 0}},
        {"equally near: the earlier set", 52.5, 50, std::pair{0, 0}},
        {"y counts from the bottom", 90, 10, std::pair{0, 1}},
        {"at the reach", 50, 38, std::pair{0, 0}},
        {"beyond the reach", 50, 37.9, std::nullopt},
        {"near a point that is not drawn", 10, 90, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = nearest_mark(sets, range, c.x, c.y, 100, 100, 12);
        ASSERT_EQ(hit.has_value(), c.hit.has_value());
        if (!hit) continue;
        EXPECT_EQ(hit->set, c.hit->first);
        EXPECT_EQ(hit->point, c.hit->second);
    }
    EXPECT_FALSE(nearest_mark(sets, {0, 0, 0, 10}, 50, 50, 100, 100, 12));  // no range to place marks in
}

TEST(ChartScale, Lanes)
{
    using Texts = std::vector<std::string>;
    EXPECT_EQ(distinct_sorted({"2", "10", "1", "2"}), (Texts{"1", "2", "10"}));
    // numbers before texts; equal numbers by their text; what is no finite number is a text
    EXPECT_EQ(distinct_sorted({"b", "01", "-3", "1", "a", "nan", "inf", "1e1", "9"}),
              (Texts{"-3", "01", "1", "9", "1e1", "a", "b", "inf", "nan"}));
    EXPECT_EQ(distinct_sorted({}), Texts{});

    struct Case {
        const char* what;
        double lowest, highest;
        std::optional<LaneCells> cells;
    };
    const Case cases[] = {
        {"one lane", 2, 2, LaneCells{1.5, 2.5, 1}},
        {"lanes 1 to 4", 1, 4, LaneCells{0.5, 4.5, 4}},
        {"lanes that are no whole numbers take the cells around them", 0.5, 2.2, LaneCells{-0.5, 3.5, 4}},
        {"negative lanes", -2, 1, LaneCells{-2.5, 1.5, 4}},
        {"a thousand and one lanes", 0, 1000, LaneCells{-0.5, 1000.5, 1001}},
        {"more", 0, 1001, std::nullopt},
        {"no extent", NAN, NAN, std::nullopt},
        {"huge", -1e300, 1e300, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cells = lane_cells(c.lowest, c.highest);
        ASSERT_EQ(cells.has_value(), c.cells.has_value());
        if (!cells) continue;
        EXPECT_EQ(cells->low, c.cells->low);
        EXPECT_EQ(cells->high, c.cells->high);
        EXPECT_EQ(cells->count, c.cells->count);
    }

    ChartGrid grid;
    grid.columns = 4, grid.rows = 1;
    grid.counts = {3, 0, 1, 7};
    EXPECT_EQ(lane_names(grid, {-2.5, 1.5, 4}), (Texts{"-2", "0", "1"}));
}

}  // namespace
}  // namespace wimdesk
