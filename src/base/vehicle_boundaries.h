#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Where the vehicle elements of an SWD file lie in its bytes, found without parsing the file:
// the codec reads each span on its own, and the document cuts the file into parts at vehicle
// starts to parse them side by side.
namespace wimdesk {

// One vehicle element: from its "<" to one past the ">" of its end tag (or of "/>").
struct VehicleElement {
    uint64_t begin = 0;
    uint64_t end = 0;
    friend bool operator==(const VehicleElement& a, const VehicleElement& b)
    {
        return a.begin == b.begin && a.end == b.end;
    }
};

struct VehicleBoundaries {
    static constexpr uint64_t npos = UINT64_MAX;

    // Every complete vehicle element outside comments, CDATA sections, processing instructions
    // and the document type declaration, in file order.
    std::vector<VehicleElement> vehicles;
    // Every "<vehicle" start tag outside those, complete or not. More starts than vehicles
    // means the file ends inside a vehicle.
    size_t starts = 0;
    // Of the complete vehicles, those that are not a plain "<vehicle>" start tag with the whole
    // element on one line (attributes, an empty element, line breaks inside).
    size_t not_one_per_line = 0;
    // The offset of the "</vehicles>" end tag after the last vehicle (of "<vehicles/>" when the
    // list is empty), npos when there is none.
    uint64_t list_end = npos;
    // After the list's end, "</site>" and "</swd>" follow, and then nothing but blanks,
    // comments and processing instructions up to the end of the bytes.
    bool document_closed = false;

    bool cut_short() const { return starts > vehicles.size() || !document_closed; }
};

// Scans the bytes once. Files without "<!" and "<?" (beyond the XML declaration) take the
// plain path: a search for each start tag and each end tag, and one for each line break.
VehicleBoundaries scan_vehicle_boundaries(std::string_view bytes);

// The same, scanned in windows of about `window` bytes; `done` hears how far the scan is past
// (it will not look at those bytes again), so that a mapped file's pages can leave memory.
VehicleBoundaries scan_vehicle_boundaries(std::string_view bytes, size_t window,
                                          const std::function<void(uint64_t done)>& done);

// A run of consecutive vehicles: indices [first, last) into VehicleBoundaries::vehicles and
// their bytes [begin, end) (from the first one's start to the last one's end).
struct VehicleRun {
    size_t first = 0;
    size_t last = 0;
    uint64_t begin = 0;
    uint64_t end = 0;
};

// Cuts the vehicles into at most `parts` runs of about equal bytes, in file order; no run is
// empty, and none when there are no vehicles.
std::vector<VehicleRun> split_at_vehicles(const VehicleBoundaries& boundaries, size_t parts);

// Where to cut the vehicles list for a parse in parts, without a scan of the whole file: for
// each target offset (ascending), the first "<vehicle" start tag at or after it and after the
// previous cut, and before `limit`. Comments, CDATA sections and processing instructions are
// skipped from the last "</vehicle>" before the target on (looking back a bounded way), or from
// past a "-->", "]]>" or "?>" that follows it without its opening. Only a guess: a cut may still
// fall inside markup, and the parse of the parts is the proof. Stops at the first target that
// has no cut.
std::vector<uint64_t> vehicle_cuts(std::string_view bytes, const std::vector<uint64_t>& targets, uint64_t limit);

}  // namespace wimdesk
