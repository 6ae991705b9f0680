// The filter panel's limits.
#include "filter_limits.h"

#include "error.h"

namespace wimdesk {

const std::vector<std::string> FILTER_PATHS = {"wim/ts",     "wim/lane", "wim/cls",   "wim/v",
                                               "wim/naxles", "wim/gvw",  "wim/axgrps"};

TagLimits filter_limits(const std::vector<std::string>& texts)
{
    const size_t needed = 2 * FILTER_PATHS.size();
    if (texts.size() < needed)
        throw Error("A filter needs " + std::to_string(needed) + " limits, not " + std::to_string(texts.size()));
    TagLimits limits;
    size_t entry = 0;
    for (const std::string& path : FILTER_PATHS) {
        std::optional<std::string> bounds[2];
        for (auto& bound : bounds) {
            const std::string& text = texts[entry++];
            if (!text.empty()) bound = deformat_string(text, path);
        }
        if (bounds[0] || bounds[1]) limits.push_back({path, {bounds[0], bounds[1]}});
    }
    return limits;
}

}  // namespace wimdesk
