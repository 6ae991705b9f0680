// The chart data a layer above the document keeps.
#include "chart_cache.h"

#include <algorithm>

#include "chart_points_read.h"
#include "utilities.h"

namespace wimdesk {

namespace {

// The presets' sets (their quantities and the lanes) with room for two choices of the operator.
constexpr size_t KEPT_POINT_SETS = 6;
// A chart shows a few grids at a time (one per lane, the density, the lane list).
constexpr size_t KEPT_GRIDS = 12;

}  // namespace

ChartCache::~ChartCache() = default;

std::shared_ptr<const ChartGrid> ChartCache::grid(const SWD& doc, const ChartRequest& request)
{
    ChartData data = read(doc, request);
    keep(data);
    return data.grid;
}

ChartData ChartCache::read(const SWD& doc, const ChartRequest& request, TaskControl* control) const
{
    check_chart_request(request);
    ChartData data{request, doc.revision(), nullptr, nullptr};
    std::shared_ptr<const ChartPoints> points;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Grid& g : grids_)
            if (g.revision == data.revision && same_request(g.request, request)) data.grid = g.grid;
        if (data.grid) return data;
        for (const auto& p : points_)
            if (p->revision == data.revision && p->key_x == request.key_x && p->key_y == request.key_y) points = p;
    }
    if (!points) points = read_chart_points(doc, request.key_x, request.key_y, control);
    data.points = points;
    data.grid = std::make_shared<const ChartGrid>(bin_chart_points(*points, request));
    return data;
}

void ChartCache::keep(const ChartData& data)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Only one revision is worth keeping: the latest.
    points_.erase(std::remove_if(points_.begin(), points_.end(),
                                 [&](const auto& p) { return p->revision != data.revision || p == data.points; }),
                  points_.end());
    grids_.erase(std::remove_if(grids_.begin(), grids_.end(),
                                [&](const Grid& g) {
                                    return g.revision != data.revision || same_request(g.request, data.request);
                                }),
                 grids_.end());
    if (data.points) {
        points_.push_back(data.points);
        if (points_.size() > KEPT_POINT_SETS) points_.erase(points_.begin());
    }
    if (data.grid) {
        grids_.push_back({data.request, data.revision, data.grid});
        if (grids_.size() > KEPT_GRIDS) grids_.erase(grids_.begin());
    }
}

bool ChartCache::points_kept(const SWD& doc, const std::string& key_x, const std::string& key_y) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(points_.begin(), points_.end(), [&](const auto& p) {
        return p->revision == doc.revision() && p->key_x == key_x && p->key_y == key_y;
    });
}

void ChartCache::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    points_.clear();
    grids_.clear();
}

}  // namespace wimdesk
