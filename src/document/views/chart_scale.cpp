#include "chart_scale.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>
#include <utility>

#include "number_text.h"
#include "record_time.h"

namespace wimdesk {

namespace {

constexpr double HOUR_MS = 3600000.0;

// Bounds beyond the largest double would make an axis of infinities.
double finite(double v) { return std::clamp(v, -DBL_MAX, DBL_MAX); }

std::optional<std::pair<double, double>> extent(const std::vector<double>& values)
{
    std::optional<std::pair<double, double>> found;
    for (double v : values) {
        if (!std::isfinite(v)) continue;
        if (!found)
            found = std::make_pair(v, v);
        else
            found = std::make_pair(std::min(found->first, v), std::max(found->second, v));
    }
    return found;
}

// The cell a fraction of a plot's side falls in; the far edge belongs to the last cell.
std::optional<int> cell_along(double fraction, int cells)
{
    if (!(fraction >= 0 && fraction <= 1)) return std::nullopt;
    return std::min(static_cast<int>(std::floor(fraction * cells)), cells - 1);
}

}  // namespace

AxisRange padded_range(const std::vector<double>& values)
{
    const auto found = extent(values);
    if (!found) return {};
    const auto [low, high] = *found;
    // each side's twentieth apart: their difference may lie beyond the largest double
    double margin = high * 0.05 - low * 0.05;
    if (margin == 0) margin = std::max(1.0, std::abs(high) * 0.05);
    return {finite(low - margin), finite(high + margin)};
}

AxisRange time_range(double first_ms, double last_ms)
{
    if (first_ms == last_ms) return {first_ms - HOUR_MS, last_ms + HOUR_MS};
    return {first_ms, last_ms};
}

std::optional<double> noon_of_day(const std::string& day)
{
    if (day.size() != 10) return std::nullopt;  // four-digit year, two-digit month and day
    const auto noon = parse_record_time(day + "-12-00-00-0");
    if (!noon) return std::nullopt;
    return static_cast<double>(milliseconds_since_epoch(*noon));
}

AxisRange days_range(double first_noon, double last_noon)
{
    return {first_noon - HOUR_MS * 12, last_noon + HOUR_MS * 12};
}

AxisRange figure_range(const std::vector<double>& values)
{
    const auto found = extent(values);
    const auto [low, high] = found ? *found : std::make_pair(0.0, 1.0);
    const double pad = std::max({high * 0.1 - low * 0.1, std::abs(high) * 0.02, 0.01});
    return {finite(low - pad), finite(high + pad)};
}

double tick_step(double span)
{
    if (!(span > 0) || !std::isfinite(span)) return 1;
    const double rough = span / 8;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double step : {1.0, 2.0, 5.0})
        if (step * power >= rough) return step * power;
    return 10 * power;
}

int label_decimals(double step) { return step >= 1 ? 0 : step >= 0.1 ? 1 : 2; }

std::optional<GridCell> cell_at(double x, double y, double width, double height, int columns, int rows)
{
    if (!(width > 0) || !(height > 0) || columns < 1 || rows < 1) return std::nullopt;
    const auto column = cell_along(x / width, columns);
    const auto row = cell_along((height - y) / height, rows);
    if (!column || !row) return std::nullopt;
    return GridCell{*column, *row, static_cast<std::size_t>(*row) * static_cast<std::size_t>(columns) + *column};
}

std::optional<GridCell> nearest_filled_cell(const ChartGrid& grid, double x, double y, double width, double height,
                                            int reach)
{
    const auto at = cell_at(x, y, width, height, grid.columns, grid.rows);
    if (!at || grid.counts.size() != static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows))
        return std::nullopt;
    std::optional<GridCell> best;
    int best_distance = 0;
    for (int dr = -reach; dr <= reach; ++dr) {
        for (int dc = -reach; dc <= reach; ++dc) {
            const int c = at->column + dc, r = at->row + dr;
            if (c < 0 || r < 0 || c >= grid.columns || r >= grid.rows) continue;
            const std::size_t index = static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) + c;
            if (grid.counts[index] == 0) continue;
            const int distance = dc * dc + dr * dr;
            if (!best || distance < best_distance) {
                best = GridCell{c, r, index};
                best_distance = distance;
            }
        }
    }
    return best;
}

ChartPoint cell_middle(const ChartGrid& grid, const GridCell& cell)
{
    return {grid.x_min + (cell.column + 0.5) * (grid.x_max - grid.x_min) / grid.columns,
            grid.y_min + (cell.row + 0.5) * (grid.y_max - grid.y_min) / grid.rows};
}

std::vector<std::size_t> distinct_cells(const std::vector<double>& xs, const std::vector<double>& ys,
                                        const PlotRange& range, int columns, int rows)
{
    const double x_span = range.x_max - range.x_min, y_span = range.y_max - range.y_min;
    std::set<std::pair<double, double>> seen;
    std::vector<std::size_t> kept;
    const std::size_t n = std::min(xs.size(), ys.size());
    for (std::size_t i = 0; i < n; ++i) {
        // a point without a place cannot be drawn
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) continue;
        const double cx = x_span > 0 ? std::floor((xs[i] - range.x_min) / x_span * columns) : 0;
        const double cy = y_span > 0 ? std::floor((ys[i] - range.y_min) / y_span * rows) : 0;
        if (seen.emplace(cx, cy).second) kept.push_back(i);
    }
    return kept;
}

std::optional<MarkHit> nearest_mark(const std::vector<MarkSet>& sets, const PlotRange& range, double x, double y,
                                    double width, double height, double reach)
{
    const double x_span = range.x_max - range.x_min, y_span = range.y_max - range.y_min;
    if (!(x_span > 0) || !(y_span > 0)) return std::nullopt;
    std::optional<MarkHit> best;
    double best_distance = reach * reach;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const MarkSet& set = sets[s];
        for (std::size_t i : set.kept) {
            if (i >= set.xs.size() || i >= set.ys.size()) continue;
            const double dx = (set.xs[i] - range.x_min) / x_span * width - x;
            const double dy = height - (set.ys[i] - range.y_min) / y_span * height - y;
            const double distance = dx * dx + dy * dy;
            if (distance <= best_distance && (!best || distance < best_distance)) {
                best = MarkHit{s, i};
                best_distance = distance;
            }
        }
    }
    return best;
}

std::optional<LaneCells> lane_cells(double lowest, double highest, int most)
{
    const double low = std::floor(lowest), high = std::ceil(highest);
    if (!std::isfinite(low) || !std::isfinite(high) || !(high >= low) || high - low > most) return std::nullopt;
    return LaneCells{low - 0.5, high + 0.5, static_cast<int>(high - low) + 1};
}

std::vector<std::string> lane_names(const ChartGrid& grid, const LaneCells& cells)
{
    std::vector<std::string> names;
    const double first = cells.low + 0.5;
    for (std::size_t c = 0; c < grid.counts.size() && c < static_cast<std::size_t>(cells.count); ++c)
        if (grid.counts[c] > 0)
            names.push_back(std::to_string(static_cast<long long>(first) + static_cast<long long>(c)));
    return names;
}

std::vector<std::string> distinct_sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    // each key once; numbers that are no finite value sort as texts
    std::vector<std::pair<std::optional<double>, std::string>> keyed;
    keyed.reserve(texts.size());
    for (std::string& text : texts) {
        auto n = parse_number(text);
        if (n && !std::isfinite(*n)) n.reset();
        keyed.emplace_back(n, std::move(text));
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first.has_value() != b.first.has_value()) return a.first.has_value();
        if (a.first && *a.first != *b.first) return *a.first < *b.first;
        return a.second < b.second;
    });
    std::vector<std::string> sorted;
    sorted.reserve(keyed.size());
    for (auto& k : keyed) sorted.push_back(std::move(k.second));
    return sorted;
}

}  // namespace wimdesk
