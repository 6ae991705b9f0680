#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "chart_grid.h"

namespace wimdesk {

class SWD;
struct TaskControl;
struct ChartPoints;

// A chart's data as a read made it: the grid and, when they were read for it, the points of its
// two quantities.
struct ChartData {
    ChartRequest request;
    std::uint64_t revision = 0;  // of the document read
    std::shared_ptr<const ChartPoints> points;
    std::shared_ptr<const ChartGrid> grid;
};

// The chart data of a document, kept by whoever shows charts (the model) for the revision it was
// read at: the points of the last few pairs of quantities, and the last grids binned from them.
// Safe to use from several threads while nothing writes the tree.
class ChartCache {
public:
    ChartCache() = default;
    ChartCache(const ChartCache&) = delete;
    ChartCache& operator=(const ChartCache&) = delete;
    ~ChartCache();

    // The grid from what is kept, else read now and kept. Throws Error for a grid that cannot be
    // made (check_chart_request).
    std::shared_ptr<const ChartGrid> grid(const SWD& doc, const ChartRequest& request);
    // The same, but keeping nothing: a task reads with it, and its result is kept (keep) only
    // when it is taken, so a cancelled task leaves nothing behind. A cancel throws Cancelled.
    ChartData read(const SWD& doc, const ChartRequest& request, TaskControl* control = nullptr) const;
    void keep(const ChartData& data);
    // True when grid() of these quantities answers without reading the tree.
    bool points_kept(const SWD& doc, const std::string& key_x, const std::string& key_y) const;
    void clear();

private:
    struct Grid {
        ChartRequest request;
        std::uint64_t revision = 0;
        std::shared_ptr<const ChartGrid> grid;
    };
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const ChartPoints>> points_;  // most recently used last
    std::vector<Grid> grids_;                                 // most recently made last
};

}  // namespace wimdesk
