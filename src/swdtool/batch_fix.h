#pragma once
// The corrections the desk offers with F3 and Enter, made for every vehicle of a document.
#include <set>
#include <string>
#include <vector>

#include "checks.h"
#include "utilities.h"

namespace wimdesk {

// What became of one vehicle the batch looked at.
struct FixOutcome {
    VehicleId id = 0;               // the vehicle as opened
    std::vector<VehicleId> made;    // what stands for it now: itself, or the two parts of a division
    std::string check;              // the finding acted on ("" for a vehicle only equalised)
    std::string correction;         // the desk's text of the correction offered; "" for none
    std::string result;             // "corrected", "equalised", "for the desk" or "kept: <why>"
    bool equalised = false;         // opening equalised its groups: a save writes it anew, whatever the result
    std::vector<Finding> findings;  // of the listed checks, before (for the desk's review)
};

// For each vehicle of the file, in file order, with a finding of a check in `only` that offers
// one correction: makes it as one step through the document's own operations, checks the vehicle
// again, and keeps it only when that finding is gone and no new finding of a listed check came;
// else puts the vehicle back. A finding whose correction is one of several equal ones, or that
// offers none, is left for the desk. Vehicles equalised at opening, which a save writes anew,
// are reported as such. `checks` must have checked the whole document.
std::vector<FixOutcome> fix_document(SWD& doc, DocumentChecks& checks, const std::set<std::string>& only);

}  // namespace wimdesk
