#pragma once
#include <string>
#include <vector>

#include "history.h"

namespace wimdesk {

// How a vehicle differs from the file as opened.
struct VehicleMarks {
    std::vector<size_t> cells;  // the tag paths (by their index) whose text differs
    bool divided = false;       // a part made by division, or divided itself
    bool axles = false;         // its axles were changed (count, weights list or distances list)
    bool corrected() const { return !cells.empty() || divided || axles; }
};

VehicleMarks vehicle_marks(const SWD& swd, const History& history, VehicleId id,
                           const std::vector<std::string>& tag_paths);

}  // namespace wimdesk
