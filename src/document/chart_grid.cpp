// Chart data: the points of two quantities over the whole document, binned to the chart's grid.
#include "chart_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "chart_cache.h"
#include "chart_points.h"
#include "error.h"
#include "number_text.h"
#include "parallel.h"
#include "tag_path.h"
#include "utilities.h"

namespace wimdesk {

namespace {

constexpr size_t KEPT_POINT_SETS = 4;
constexpr long long MOST_CELLS = 4'000'000;
constexpr size_t VEHICLES_PER_WORKER = 20'000;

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
        if (want.lane) {
            auto lane = find_text(vehicle, "wim/lane");
            if (!lane || *lane != *want.lane) return;
        }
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
        if (!axgrps || axgrps->empty()) return;
        std::vector<int> sizes;
        sizes.reserve(axgrps->size());
        for (char c : *axgrps) {
            if (c < '0' || c > '9') return;
            sizes.push_back(c - '0');
        }
        auto x_text = find_text(vehicle, want.key_x);
        if (!x_text) return;
        const double x = as_number(x_conversion(*x_text));
        if (std::isnan(x)) return;
        std::vector<xmlNodePtr> weights;
        if (xmlNodePtr acws = find_element(vehicle, "wim/acws")) weights = child_elements(acws, "w");
        for (const auto& group : grps_to_combs_type(sizes)) {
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

void read_points(const SWD& doc, ChartPoints& points)
{
    const Reader reader(points);
    const size_t n = doc.vehicles.size();
    const size_t parts = worker_count(n, VEHICLES_PER_WORKER);
    std::vector<ChartPoints> pieces(parts);
    for_each_part(n, parts, [&](size_t part, size_t begin, size_t end) {
        ChartPoints& piece = pieces[part];
        for (size_t i = begin; i < end; ++i) {
            const VehicleId id = SWD::id_of(doc.vehicles[i]);
            reader.read(doc.vehicles[i], [&](double x, double y) {
                piece.xs.push_back(x);
                piece.ys.push_back(y);
                piece.ids.push_back(id);
            });
        }
    });
    for (auto& piece : pieces) {
        points.xs.insert(points.xs.end(), piece.xs.begin(), piece.xs.end());
        points.ys.insert(points.ys.end(), piece.ys.begin(), piece.ys.end());
        points.ids.insert(points.ids.end(), piece.ids.begin(), piece.ids.end());
    }
}

// The data's own extent where a side is NaN; the finite values only.
std::pair<double, double> range_of(const std::vector<double>& values, double low, double high)
{
    if (!std::isnan(low) && !std::isnan(high)) return {low, high};
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (double v : values)
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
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

}  // namespace

ChartGrid SWD::chart_grid(const ChartRequest& request) const
{
    if (request.columns < 1 || request.rows < 1 || static_cast<long long>(request.columns) * request.rows > MOST_CELLS)
        throw Error("A chart grid needs 1 to " + std::to_string(MOST_CELLS) + " cells, not " +
                    std::to_string(request.columns) + " x " + std::to_string(request.rows));
    for (double bound : {request.x_min, request.x_max, request.y_min, request.y_max})
        if (std::isinf(bound)) throw Error("A chart range needs finite bounds");
    if ((request.x_min > request.x_max) || (request.y_min > request.y_max))
        throw Error("A chart range needs its lower bound below its upper bound");

    std::shared_ptr<const ChartPoints> points;
    {
        std::lock_guard<std::mutex> lock(chart_cache->mutex);
        auto& kept = chart_cache->points;
        kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const auto& p) { return p->revision != revision_; }),
                   kept.end());
        auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& p) {
            return p->key_x == request.key_x && p->key_y == request.key_y && p->lane == request.lane;
        });
        if (it != kept.end()) {
            points = *it;
            kept.erase(it);
            kept.push_back(points);
        }
    }
    if (!points) {
        auto fresh = std::make_shared<ChartPoints>();
        fresh->key_x = request.key_x;
        fresh->key_y = request.key_y;
        fresh->lane = request.lane;
        fresh->revision = revision_;
        read_points(*this, *fresh);
        points = fresh;
        std::lock_guard<std::mutex> lock(chart_cache->mutex);
        auto& kept = chart_cache->points;
        kept.push_back(points);
        if (kept.size() > KEPT_POINT_SETS) kept.erase(kept.begin());
    }

    ChartGrid grid;
    std::tie(grid.x_min, grid.x_max) = range_of(points->xs, request.x_min, request.x_max);
    std::tie(grid.y_min, grid.y_max) = range_of(points->ys, request.y_min, request.y_max);
    grid.columns = request.columns;
    grid.rows = request.rows;
    const size_t cells = size_t(grid.columns) * size_t(grid.rows);
    grid.counts.assign(cells, 0);
    grid.vehicles.assign(cells, 0);
    for (size_t i = 0; i < points->xs.size(); ++i) {
        const long long c = cell_of(points->xs[i], grid.x_min, grid.x_max, grid.columns);
        const long long r = c < 0 ? -1 : cell_of(points->ys[i], grid.y_min, grid.y_max, grid.rows);
        if (r < 0) continue;
        const size_t cell = size_t(r) * size_t(grid.columns) + size_t(c);
        if (grid.counts[cell]++ == 0) grid.vehicles[cell] = points->ids[i];
        ++grid.total;
    }
    return grid;
}

}  // namespace wimdesk
