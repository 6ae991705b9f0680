#pragma once
#include <string>
#include <vector>

#include "field_value.h"

namespace wimdesk {

class SWD;

// The lane choice that takes every lane.
inline constexpr char EVERY_LANE[] = "All";

struct ChartSeries {
    std::vector<FieldValue> xs, ys;  // one pair per point
};

// True when a second chart key names the size of an axle group rather than a tag path: all
// decimal digits.
bool names_group_size(const std::string& key);

// The points of a chart over the whole document, whatever the view, in document order, of one
// lane (EVERY_LANE for all; a lane matches by its exact text). With a tag path as `key_y`, one
// point per vehicle that has both values converted; with a group size, one point per axle group
// of that size, its summed weight in tonnes (a size no vehicle can have gives none).
ChartSeries chart_points(const SWD& doc, const std::string& key_x, const std::string& key_y, const std::string& lane);

}  // namespace wimdesk
