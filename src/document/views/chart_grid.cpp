// Chart data: the points of two quantities over the whole document, binned to the chart's grid.
#include "chart_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "axle_group_string.h"
#include "chart_points.h"
#include "chart_points_read.h"
#include "error.h"
#include "number_text.h"
#include "parallel.h"
#include "tag_path.h"
#include "task_control.h"
#include "utilities.h"

namespace wimdesk {

namespace {

constexpr long long MOST_CELLS = 4'000'000;
constexpr size_t VEHICLES_PER_WORKER = 20'000;
constexpr size_t VEHICLES_PER_REPORT = 4096;
constexpr size_t POINTS_PER_WORKER = 20'000;

double as_number(const FieldValue& value)
{
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* integer = std::get_if<long long>(&value)) return static_cast<double>(*integer);
    if (const auto* text = std::get_if<std::string>(&value)) {
        // The chart reads number texts as numbers, as the scene does with getAllDataByKeys.
        if (auto x = parse_number(*text)) return *x;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

struct Reader {
    const ChartPoints& want;
    Conversion x_conversion, y_conversion;
    std::optional<long long> group_size;  // y is the weight of the axle groups of this size

    explicit Reader(const ChartPoints& points) : want(points)
    {
        if (names_group_size(points.key_y)) {
            group_size = parse_integer(points.key_y);
            if (!group_size) group_size = -1;  // a size no vehicle can have
            x_conversion = get_conversion_partial(points.key_x, CONVERTED);
            y_conversion = get_conversion_partial("wim/acws", OBJECTIFIED | CONVERTED);
        } else {
            x_conversion = get_conversion_partial(points.key_x, CONVERTED);
            y_conversion = get_conversion_partial(points.key_y, CONVERTED);
        }
    }

    double value(xmlNodePtr vehicle, const std::string& path, const Conversion& conversion) const
    {
        auto text = find_text(vehicle, path);
        if (!text || text->empty()) return std::numeric_limits<double>::quiet_NaN();
        return as_number(conversion(*text));
    }

    // The points of one vehicle, read as getAllDataByKeys reads them.
    template <typename Add>
    void read(xmlNodePtr vehicle, Add&& add) const
    {
        if (!group_size) {
            const double x = value(vehicle, want.key_x, x_conversion);
            if (std::isnan(x)) return;
            const double y = value(vehicle, want.key_y, y_conversion);
            if (!std::isnan(y)) add(x, y);
            return;
        }
        read_groups(vehicle, add);
    }

    // One point per axle group of the wanted size: the x value and the group's summed weights.
    template <typename Add>
    void read_groups(xmlNodePtr vehicle, Add&& add) const
    {
        auto axgrps = find_text(vehicle, "wim/axgrps");
        auto sizes = axgrps ? read_group_sizes(*axgrps) : std::nullopt;
        if (!sizes) return;
        auto x_text = find_text(vehicle, want.key_x);
        if (!x_text) return;
        const double x = as_number(x_conversion(*x_text));
        if (std::isnan(x)) return;
        std::vector<xmlNodePtr> weights;
        if (xmlNodePtr acws = find_element(vehicle, "wim/acws")) weights = child_elements(acws, "w");
        for (const auto& group : grps_to_combs_type(*sizes)) {
            if (static_cast<long long>(group.size()) != *group_size) continue;
            if (auto sum = group_sum(group, weights)) add(x, *sum);
        }
    }

    // None when a weight of the group is missing or no number.
    std::optional<double> group_sum(const std::vector<int>& group, const std::vector<xmlNodePtr>& weights) const
    {
        double sum = 0;
        for (int a : group) {
            auto w = size_t(a) < weights.size() ? element_text(weights[size_t(a)]) : std::nullopt;
            const FieldValue weight = w ? y_conversion(*w) : FieldValue{};
            const auto* real = std::get_if<double>(&weight);
            if (!real) return std::nullopt;
            sum += *real;
        }
        return sum;
    }
};

std::uint32_t lane_index(std::vector<std::string>& names, const std::optional<std::string>& lane)
{
    if (!lane) return ChartPoints::NO_LANE;
    auto it = std::find(names.begin(), names.end(), *lane);
    if (it != names.end()) return static_cast<std::uint32_t>(it - names.begin());
    names.push_back(*lane);
    return static_cast<std::uint32_t>(names.size() - 1);
}

void read_points(const SWD& doc, ChartPoints& points, TaskControl* control)
{
    const Reader reader(points);
    const size_t n = doc.vehicles.size();
    if (control) control->total = n;
    const size_t parts = worker_count(n, VEHICLES_PER_WORKER);
    std::vector<ChartPoints> pieces(parts);
    for_each_part(n, parts, [&](size_t part, size_t begin, size_t end) {
        ChartPoints& piece = pieces[part];
        // Vehicles of one lane come in runs: the last lane found is tried first.
        std::optional<std::string> last_lane;
        std::uint32_t last_index = ChartPoints::NO_LANE;
        size_t reported = begin;
        for (size_t i = begin; i < end; ++i) {
            if (i - reported == VEHICLES_PER_REPORT) {
                check_cancel(control);
                add_done(control, i - reported);
                reported = i;
            }
            const VehicleId id = SWD::id_of(doc.vehicles[i]);
            bool lane_read = false;
            std::uint32_t lane = ChartPoints::NO_LANE;
            reader.read(doc.vehicles[i], [&](double x, double y) {
                if (!lane_read) {
                    lane_read = true;
                    auto text = find_text(doc.vehicles[i], "wim/lane");
                    if (text != last_lane) {
                        last_lane = std::move(text);
                        last_index = lane_index(piece.lane_names, last_lane);
                    }
                    lane = last_index;
                }
                piece.xs.push_back(x);
                piece.ys.push_back(y);
                piece.ids.push_back(id);
                piece.lanes.push_back(lane);
            });
        }
        check_cancel(control);
        add_done(control, end - reported);
    });
    for (auto& piece : pieces) {
        points.xs.insert(points.xs.end(), piece.xs.begin(), piece.xs.end());
        points.ys.insert(points.ys.end(), piece.ys.begin(), piece.ys.end());
        points.ids.insert(points.ids.end(), piece.ids.begin(), piece.ids.end());
        // The pieces name their lanes in their own order.
        std::vector<std::uint32_t> to_whole;
        for (const auto& name : piece.lane_names) to_whole.push_back(lane_index(points.lane_names, name));
        for (auto lane : piece.lanes) points.lanes.push_back(lane == ChartPoints::NO_LANE ? lane : to_whole[lane]);
    }
}

// The data's own extent where a side is NaN; the finite values of the points taken only.
// Binning runs on the GUI thread, several times per change of the chart: in parts.
template <typename Takes>
std::pair<double, double> range_of(const std::vector<double>& values, const Takes& takes, double low, double high)
{
    if (!std::isnan(low) && !std::isnan(high)) return {low, high};
    const size_t parts = worker_count(values.size(), POINTS_PER_WORKER);
    std::vector<std::pair<double, double>> found(
        parts, {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
    for_each_part(values.size(), parts, [&](size_t part, size_t begin, size_t end) {
        auto& [lo, hi] = found[part];
        for (size_t i = begin; i < end; ++i)
            if (std::isfinite(values[i]) && takes(i)) {
                lo = std::min(lo, values[i]);
                hi = std::max(hi, values[i]);
            }
    });
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const auto& [l, h] : found) {
        lo = std::min(lo, l);
        hi = std::max(hi, h);
    }
    if (lo > hi) lo = hi = 0;  // no data: an empty grid over nothing
    return {std::isnan(low) ? lo : low, std::isnan(high) ? hi : high};
}

// The cell of a value: [low, high] cut into `cells` equal parts, the upper end in the last one;
// -1 outside. A range of one value puts everything at that value in the first cell.
long long cell_of(double v, double low, double high, int cells)
{
    if (!(v >= low && v <= high)) return -1;
    if (high == low) return 0;
    const auto c = static_cast<long long>(std::floor((v - low) / (high - low) * cells));
    return std::min<long long>(c, cells - 1);
}

// Bounds match when both are the same number or both NaN (the data's own extent).
bool same_bound(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

bool same_request(const ChartRequest& a, const ChartRequest& b)
{
    return a.key_x == b.key_x && a.key_y == b.key_y && a.lane == b.lane && a.columns == b.columns && a.rows == b.rows &&
           same_bound(a.x_min, b.x_min) && same_bound(a.x_max, b.x_max) && same_bound(a.y_min, b.y_min) &&
           same_bound(a.y_max, b.y_max);
}

void check_chart_request(const ChartRequest& request)
{
    if (request.columns < 1 || request.rows < 1 || static_cast<long long>(request.columns) * request.rows > MOST_CELLS)
        throw Error("A chart grid needs 1 to " + std::to_string(MOST_CELLS) + " cells, not " +
                    std::to_string(request.columns) + " x " + std::to_string(request.rows));
    for (double bound : {request.x_min, request.x_max, request.y_min, request.y_max})
        if (std::isinf(bound)) throw Error("A chart range needs finite bounds");
    if ((request.x_min > request.x_max) || (request.y_min > request.y_max))
        throw Error("A chart range needs its lower bound below its upper bound");
}

namespace {

// Counts the points [begin, end) of one lane (NO_LANE: every lane) into `into`, over grid's range.
void count_into(ChartGrid& into, const ChartGrid& grid, const ChartPoints& points, std::optional<std::uint32_t> lane,
                size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i) {
        if (lane && points.lanes[i] != *lane) continue;
        const long long c = cell_of(points.xs[i], grid.x_min, grid.x_max, grid.columns);
        const long long r = c < 0 ? -1 : cell_of(points.ys[i], grid.y_min, grid.y_max, grid.rows);
        if (r < 0) continue;
        const size_t cell = size_t(r) * size_t(grid.columns) + size_t(c);
        if (into.counts[cell]++ == 0) into.vehicles[cell] = points.ids[i];
        ++into.total;
    }
}

// A later part's counts added to an earlier one's: the earlier part's vehicle of a cell stays.
void add_later(ChartGrid& grid, const ChartGrid& later)
{
    for (size_t cell = 0; cell < grid.counts.size(); ++cell) {
        if (later.counts[cell] == 0) continue;
        if (grid.counts[cell] == 0) grid.vehicles[cell] = later.vehicles[cell];
        grid.counts[cell] += later.counts[cell];
    }
    grid.total += later.total;
}

}  // namespace

ChartGrid bin_chart_points(const ChartPoints& points, const ChartRequest& request)
{
    std::uint32_t wanted = ChartPoints::NO_LANE;
    if (request.lane) {
        auto it = std::find(points.lane_names.begin(), points.lane_names.end(), *request.lane);
        if (it != points.lane_names.end()) wanted = static_cast<std::uint32_t>(it - points.lane_names.begin());
    }
    const auto takes = [&](size_t i) { return !request.lane || points.lanes[i] == wanted; };
    const std::optional<std::uint32_t> lane = request.lane ? std::optional<std::uint32_t>(wanted) : std::nullopt;

    ChartGrid grid;
    std::tie(grid.x_min, grid.x_max) = range_of(points.xs, takes, request.x_min, request.x_max);
    std::tie(grid.y_min, grid.y_max) = range_of(points.ys, takes, request.y_min, request.y_max);
    grid.columns = request.columns;
    grid.rows = request.rows;
    const size_t cells = size_t(grid.columns) * size_t(grid.rows);
    grid.counts.assign(cells, 0);
    grid.vehicles.assign(cells, 0);
    if (lane && wanted == ChartPoints::NO_LANE) return grid;
    // Each part counts into cells of its own (no more parts than points per cell), merged in
    // document order.
    const size_t n = points.xs.size();
    const size_t parts =
        std::min(worker_count(n, POINTS_PER_WORKER), std::max<size_t>(1, n / std::max<size_t>(1, cells)));
    std::vector<ChartGrid> pieces(parts - 1);
    for_each_part(n, parts, [&](size_t part, size_t begin, size_t end) {
        ChartGrid& into = part == 0 ? grid : pieces[part - 1];
        if (part > 0) {
            into.counts.assign(cells, 0);
            into.vehicles.assign(cells, 0);
        }
        count_into(into, grid, points, lane, begin, end);
    });
    for (const ChartGrid& piece : pieces) add_later(grid, piece);
    return grid;
}

std::shared_ptr<const ChartPoints> read_chart_points(const SWD& doc, const std::string& key_x, const std::string& key_y,
                                                     TaskControl* control)
{
    auto points = std::make_shared<ChartPoints>();
    points->key_x = key_x;
    points->key_y = key_y;
    points->revision = doc.revision();
    read_points(doc, *points, control);
    return points;
}

ChartGrid chart_grid(const SWD& doc, const ChartRequest& request, TaskControl* control)
{
    check_chart_request(request);
    return bin_chart_points(*read_chart_points(doc, request.key_x, request.key_y, control), request);
}

}  // namespace wimdesk
