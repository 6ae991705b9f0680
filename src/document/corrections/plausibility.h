#pragma once
#include <string>

#include "check_settings.h"
#include "utilities.h"

namespace wimdesk {

// Why a value typed into a cell (in the units the table shows: tonnes, metres, km/h) is not
// physically plausible for the vehicle of that row, or "" when it is. Text that is no number is
// left to the edit itself, which refuses it or stores it as the file allows.
std::string plausibility(const SWD& swd, long long row, const std::string& tag_path, const std::string& text,
                         const PlausibilityBounds& bounds = {});

}  // namespace wimdesk
