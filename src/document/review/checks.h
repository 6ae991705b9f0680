#pragma once
// The checks that point the operator at records needing correction. Reasons name the values in
// the units and numbering of the table: tonnes, metres, km/h, axles and distances counted from 1
// (W1.., A1..).
#include <libxml/tree.h>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "check_settings.h"
#include "utilities.h"

namespace wimdesk {

struct CheckInfo {
    const char* id;
    const char* name;
};

// Every check, in the order findings are listed.
const std::vector<CheckInfo>& check_table();

// A correction the program can make for a finding, through the existing operations.
struct Suggestion {
    enum class Kind { none, delete_axle, divide, set_gross_weight };
    Kind kind = Kind::none;
    long long axle = 0;     // delete_axle: the axle, counted from 0 as the operation counts
    double distance = 0.0;  // divide: metres behind the first axle, inside the gap cut
    double gvw_kn = 0.0;    // set_gross_weight: the stored value, kN
    // delete_axle: the weights the other axles had in the file before opening equalised them with
    // the ghost (kN, axles after the deletion); empty when they need no restoring.
    std::vector<double> restore_weights_kn;
    std::string text;  // with its result: "Delete axle 2 → class 20, C2"
    // Other corrections of the same kind that would serve as well (another ghost candidate,
    // another place to divide): the one offered is the program's pick, not the only answer.
    size_t alternatives = 0;
};

struct Finding {
    std::string check;  // CheckInfo::id
    std::string reason;
    Suggestion suggestion;
};

// The findings of one vehicle that need no other vehicle (every check but duplicate), in the
// order of check_table. `equalisation_saved`: the document has been saved since opening, so the
// equalised groups are in the file and unequal-group finds nothing. Reads only: safe to call from
// several threads for different vehicles.
// When `passage` is given, it receives the vehicle's time and lane as read for the checks.
struct PassageText {
    std::optional<std::string> lane;  // as stored, blanks around it dropped
    std::optional<long long> us;      // microseconds since 1970; none without a readable time
};
std::vector<Finding> check_vehicle(const SWD& swd, xmlNodePtr vehicle, const CheckSettings& settings,
                                   bool equalisation_saved, PassageText* passage = nullptr);

// The two vehicles hold the same passage written twice: as many axle weights and distances,
// each within the duplicate tolerances of the other's. Time and lane are the caller's test; the
// two parts of a division share them but not their axles.
bool same_passage(xmlNodePtr a, xmlNodePtr b, const CheckThresholds& thresholds);

// What same_passage compares of a vehicle, held without its element: the texts of its axle
// weights and distances.
struct PassageAxles {
    bool has_acws = false, has_ads = false;
    std::vector<std::optional<std::string>> weights, distances;
};
PassageAxles passage_axles(xmlNodePtr vehicle);
bool same_passage(const PassageAxles& a, const PassageAxles& b, const CheckThresholds& thresholds);

// The duplicate finding of a vehicle whose nearest passage written twice is `other` (as the
// reason names it: "record 12"), `gap_us` later (earlier when negative).
Finding duplicate_finding(const std::string& other, long long gap_us);

// Applies a suggestion to the vehicle of a row through the document's own operations: the
// deletion, division or gross-weight edit, then the restored weights one axle at a time.
void apply_suggestion(SWD& swd, long long index, const Suggestion& suggestion);

// The findings of a whole document, kept by vehicle identity and brought up to date one vehicle at
// a time after each correction.
class DocumentChecks {
public:
    DocumentChecks(const SWD& swd, CheckSettings settings);

    // Checks every vehicle, in parallel over vehicles (the tree is only read). progress gets
    // (done, total) from the calling thread; false when cancel was set (nothing kept then).
    bool check_all(const std::function<void(size_t, size_t)>& progress = {}, const std::atomic<bool>* cancel = nullptr);

    // After a correction, an undo or a redo of this vehicle (or its removal): checks it again,
    // and the vehicles whose duplicate finding it changes. Returns every vehicle whose findings
    // changed.
    std::vector<VehicleId> recheck(VehicleId id);

    // The document has been saved whole: the equalised weights are in the file.
    void saved();

    const std::vector<Finding>& findings(VehicleId id) const;
    // The vehicle has a finding of a check not in `excluded` (the ticked checks).
    bool has_finding(VehicleId id, const std::set<std::string>& excluded) const;
    // The entries of `view` (indexes into the document's vehicles), in order, whose vehicle has a
    // finding of a check not in `excluded`. Read on several threads; a cancel throws Cancelled
    // (progress is left to the filter that made the view: this takes a fraction of its time).
    std::vector<size_t> with_findings(const std::vector<size_t>& view, const std::set<std::string>& excluded,
                                      TaskControl* control = nullptr) const;
    // Vehicles with a finding of each check id (every id of check_table, zero included).
    const std::map<std::string, size_t>& counts() const { return counts_; }
    const CheckSettings& settings() const { return settings_; }

private:
    struct Passage {
        int lane;
        long long us;
        VehicleId id;
        bool operator<(const Passage& o) const { return std::tie(lane, us, id) < std::tie(o.lane, o.us, o.id); }
    };
    std::optional<Passage> passage_of(const PassageText& text, VehicleId id);
    int lane_number(const std::optional<std::string>& lane);
    void sort_passages();
    void find_duplicates(const std::vector<xmlNodePtr>& node_by_id);
    // `node_of` gives a vehicle's element by identity.
    std::optional<Finding> duplicate_of(const Passage& p, const std::function<xmlNodePtr(VehicleId)>& node_of) const;
    void store(VehicleId id, std::vector<Finding> findings);
    void refresh_duplicate(VehicleId id, std::vector<VehicleId>& changed);
    std::vector<VehicleId> neighbours(const Passage& p) const;

    const SWD& swd_;
    CheckSettings settings_;
    bool saved_ = false;
    std::vector<std::vector<Finding>> by_id_;
    std::map<std::string, size_t> counts_;
    std::vector<Passage> passages_;                // sorted
    std::vector<std::optional<Passage>> passage_;  // by id
    std::map<std::string, int> lanes_;             // lane text to a small number
};

}  // namespace wimdesk
