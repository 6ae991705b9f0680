#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "kept.h"
#include "record_time.h"

namespace wimdesk {

class SWD;

// The days on which the document's vehicles were recorded, each as its midnight, earliest first,
// once each; a vehicle without a readable time adds none.
std::vector<DateTime> recording_days(const SWD& doc);

// recording_days of a document, kept by whoever filters by time for the revision it was read at:
// the time filter asks for them whenever a document arrives.
class RecordingDayCache {
public:
    std::vector<DateTime> get(const SWD& doc);
    // What a task read at `revision` (an open reads them before it hands the document over).
    void keep(std::uint64_t revision, std::vector<DateTime> days) { kept_.keep(revision, NoKey(), std::move(days)); }
    void clear() { kept_.clear(); }

private:
    Kept<std::vector<DateTime>> kept_;
};

}  // namespace wimdesk
