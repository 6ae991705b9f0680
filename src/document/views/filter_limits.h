#pragma once
#include <optional>
#include <string>
#include <vector>

#include "utilities.h"

namespace wimdesk {

// The tag paths the filter panel limits, in the order of its limits (a lower and an upper each).
extern const std::vector<std::string> FILTER_PATHS;

// The filter panel's limit texts (empty for an open side), in display units, as stored limits.
// Throws Error when there are fewer than two per tag path or a limit that must be a number is none;
// every limit is converted before anything uses them.
TagLimits filter_limits(const std::vector<std::string>& texts);

}  // namespace wimdesk
