#pragma once
#include <vector>

#include "record_time.h"

namespace wimdesk {

class SWD;

// The days on which the document's vehicles were recorded, each as its midnight, earliest first,
// once each; a vehicle without a readable time adds none.
std::vector<DateTime> recording_days(const SWD& doc);

}  // namespace wimdesk
