// Chart points over the whole document.
#include "chart_points.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "number_text.h"
#include "utilities.h"

namespace wimdesk {

bool names_group_size(const std::string& key)
{
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

ChartSeries chart_points(const SWD& doc, const std::string& key_x, const std::string& key_y, const std::string& lane)
{
    std::optional<std::string> chosen_lane;
    if (lane != EVERY_LANE) chosen_lane = lane;

    ChartSeries points;
    if (names_group_size(key_y)) {
        const auto size = parse_integer(key_y);
        if (!size || *size > INT_MAX) return points;
        for (auto& [x, weight] : doc.get_tag_nsize_acws(key_x, static_cast<int>(*size), chosen_lane)) {
            points.xs.push_back(std::move(x));
            points.ys.emplace_back(weight);
        }
        return points;
    }
    for (auto& entry : doc.get_all_text({{key_x, CONVERTED}, {key_y, CONVERTED}}, chosen_lane)) {
        points.xs.push_back(std::move(entry.at(0)));
        points.ys.push_back(std::move(entry.at(1)));
    }
    return points;
}

}  // namespace wimdesk
