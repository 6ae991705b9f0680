#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "record_time.h"

namespace wimdesk {

class SWD;

// The days on which the document's vehicles were recorded, each as its midnight, earliest first,
// once each; a vehicle without a readable time adds none.
std::vector<DateTime> recording_days(const SWD& doc);

// What SWD keeps of them (private to the document library).
struct KeptDays {
    std::mutex mutex;
    std::optional<std::vector<DateTime>> days;  // read at `revision`
    std::uint64_t revision = 0;
};

}  // namespace wimdesk
