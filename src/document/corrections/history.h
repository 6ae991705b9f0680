#pragma once
#include <libxml/tree.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "journal.h"
#include "utilities.h"

namespace wimdesk {

// What a step does to the view, told before and after each row leaves or enters it, so that a
// caller can send the notices its views need at the right moment.
struct RowNotices {
    std::function<void(long long row)> removing, removed, inserting, inserted;
};

// The correction history of one document. A step holds whole vehicle elements: for each vehicle
// it changed, the element that is not in the tree at the moment (undo and redo swap it with the
// one that is), and for a division the part with the text after it. Undoing puts the very nodes
// back, so the tree is byte for byte what it was; memory per step is the vehicles it touched.
class History {
public:
    explicit History(SWD& swd);
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Runs `edit` of vehicle `id` as one step. When it throws, nothing is recorded and the error
    // goes on. `divide` returns the identity of the part it made.
    void record_edit(VehicleId id, const std::function<void()>& edit, const std::string& description);
    void record_division(VehicleId id, const std::function<VehicleId()>& divide, const std::string& description);
    // Puts the vehicle back as it was opened (and takes away the parts divided off it) as one
    // step; false when it is as opened already. Throws for a part made by division.
    bool revert(VehicleId id, const std::string& description, const RowNotices& notices);
    // Puts `replacement` (detached; the history owns it from here on, also when this throws) in
    // the vehicle's place and takes the vehicles `removed` out of the tree, as one step. Undone,
    // each removed vehicle comes back into the view just after `id`; a revert of `id` brings them
    // back too, as they were opened.
    void replace_vehicle(VehicleId id, xmlNodePtr replacement, const std::vector<VehicleId>& removed,
                         const std::string& description, const RowNotices& notices);

    bool can_undo() const { return done_ > 0; }
    bool can_redo() const { return done_ < steps_.size(); }
    const std::string& undo_text() const;  // "" when there is nothing
    const std::string& redo_text() const;
    // The vehicles the step changed (for the notices of the rows that stay).
    std::vector<VehicleId> undo(const RowNotices& notices);
    std::vector<VehicleId> redo(const RowNotices& notices);
    size_t position() const { return done_; }  // steps done; a new step after undos drops the rest
    size_t size() const { return steps_.size(); }
    std::vector<std::string> descriptions() const;
    void describe_last(const std::string& description);  // of the step just recorded

    // The vehicle as opened: nullptr when no step ever touched it, or for a part made by division.
    xmlNodePtr as_opened(VehicleId id) const;
    bool touched(VehicleId id) const { return opened_.count(id) != 0; }

    // The after-images of the last step done or undone, in the order they were made, for the
    // journal (new vehicles get keys).
    JournalEntry last_images(JournalKeys& keys) const;

    // Replays a journal entry (after-images) as a step; all or nothing. Throws Error when the
    // entry does not fit the document: it names a vehicle the document does not hold, or one
    // whose element is not the one the step changed (its checksum differs; the message names it).
    std::vector<VehicleId> replay(const JournalEntry& entry, JournalKeys& keys, const RowNotices& notices,
                                  const std::string& description);

private:
    struct Change {
        VehicleId id = 0;
        bool part = false;          // a part made by division, in or out of the tree
        xmlNodePtr held = nullptr;  // a swapped vehicle: the element not in the tree
        DetachedVehicle out;        // a part while out of the tree
        VehicleId anchor = 0;       // a part: the vehicle it goes back before (0 for the end)
        VehicleId origin = 0;       // a part: the vehicle divided
        std::uint64_t before = 0;   // checksum of the element the last toggle replaced (0: none)
    };
    struct Step {
        std::string description;
        std::vector<Change> changes;
    };

    void toggle(Change& change, const RowNotices& notices);
    // The checksums of the step's vehicles as the tree holds them now, before a toggle: each
    // vehicle appears once in a step, so all of them are read before any changes.
    void measure(Step& step) const;
    std::uint64_t checksum_in_tree(VehicleId id) const;
    void remember_opened(VehicleId id);
    void push(Step step);
    void make_room(size_t changes);  // so that the next push allocates nothing
    static void free_step(Step& step);
    // A vehicle that a done step holds out of the tree, as opened, with the text that followed
    // it; `anchor` becomes the vehicle it stood before.
    DetachedVehicle opened_out_of_tree(VehicleId id, VehicleId& anchor) const;

    SWD& swd_;
    std::vector<Step> steps_;
    size_t done_ = 0;
    std::vector<std::pair<size_t, size_t>> last_order_;  // (step, change) in the order last applied
    std::unordered_map<VehicleId, xmlNodePtr> opened_;
    std::vector<std::pair<VehicleId, VehicleId>> merged_;  // (vehicle taken out, vehicle it went into)
};

}  // namespace wimdesk
