// The correction history: steps of whole vehicle elements, undone and redone by swapping them.
#include "history.h"

#include <algorithm>

#include "error.h"
#include "tag_path.h"

namespace wimdesk {

namespace {

const std::string NOTHING;

bool is_text_node(xmlNodePtr n) { return n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE; }

// The vehicle that follows a part and its text in the tree, 0 at the end of the list.
VehicleId anchor_of(xmlNodePtr element)
{
    xmlNodePtr next = element->next;
    while (next && is_text_node(next)) next = next->next;
    return next && next->type == XML_ELEMENT_NODE ? SWD::id_of(next) : 0;
}

// "vehicle 5 of the file (2021-05-03-06-12-01-250)", or for a part made by division the vehicle
// it was divided from.
std::string vehicle_name(const SWD& swd, VehicleId id)
{
    std::string name;
    if (const auto position = swd.position_in_file(id)) {
        name = "vehicle " + std::to_string(*position) + " of the file";
    } else {
        const auto origin = swd.position_in_file(swd.divided_from(id));
        name = origin ? "a part divided from vehicle " + std::to_string(*origin) + " of the file" : "a divided part";
    }
    const xmlNodePtr element = swd.vehicle_by_id(id);
    const auto time = element ? find_text(element, "wim/ts") : std::nullopt;
    if (time && !time->empty()) name += " (" + *time + ")";
    return name;
}

// The vehicle before this one in its list, 0 for the first: where an undo puts it back in the view.
VehicleId vehicle_before(const SWD& swd, VehicleId id)
{
    xmlNodePtr previous = swd.vehicle_by_id(id)->prev;
    while (previous && previous->type != XML_ELEMENT_NODE) previous = previous->prev;
    return previous ? SWD::id_of(previous) : 0;
}

std::uint64_t checksum_in(const SWD& swd, VehicleId id)
{
    const xmlNodePtr element = id ? swd.vehicle_by_id(id) : nullptr;
    return element ? element_checksum(swd.doc, element) : 0;
}

VehicleId held_vehicle(const SWD& swd, const JournalKeys& keys, std::uint64_t key)
{
    const VehicleId id = keys.id_of(key);
    if (!id || !swd.vehicle_by_id(id)) throw Error("The journal names a vehicle the document does not hold");
    return id;
}

// The step changed the element with this checksum; another one in its place is not the vehicle
// the correction was made to. Gives the checksum.
std::uint64_t same_element(const SWD& swd, const JournalChange& change, VehicleId id)
{
    const std::uint64_t now = checksum_in(swd, id);
    if (now != change.before)
        throw Error("The correction of " + vehicle_name(swd, id) + " is refused",
                    "that vehicle is not as it was when the correction was made: the file changed in its place, "
                    "or another correction changed it since");
    return now;
}

}  // namespace

History::History(SWD& swd) : swd_(swd) {}

History::~History()
{
    for (Step& step : steps_) free_step(step);
    for (auto& [id, node] : opened_) xmlFreeNode(node);
}

void History::free_step(Step& step)
{
    for (Change& c : step.changes)
        if (c.held) xmlFreeNode(std::exchange(c.held, nullptr));
    step.changes.clear();
}

void History::remember_opened(VehicleId id)
{
    if (opened_.count(id) || !swd_.position_in_file(id)) return;
    xmlNodePtr copy = swd_.copy_of_vehicle(id);
    try {
        opened_.emplace(id, copy);
    } catch (...) {
        xmlFreeNode(copy);
        throw;
    }
}

xmlNodePtr History::as_opened(VehicleId id) const
{
    auto it = opened_.find(id);
    return it == opened_.end() ? nullptr : it->second;
}

void History::push(Step step)
{
    for (size_t i = done_; i < steps_.size(); ++i) free_step(steps_[i]);
    steps_.erase(steps_.begin() + std::ptrdiff_t(done_), steps_.end());
    steps_.push_back(std::move(step));
    done_ = steps_.size();
    last_order_.clear();
    for (size_t c = 0; c < steps_.back().changes.size(); ++c) last_order_.emplace_back(done_ - 1, c);
}

// The step is made, with room to push it, before the edit: memory that runs out leaves the
// vehicle as it was, never edited without its step.
void History::make_room(size_t changes)
{
    steps_.reserve(done_ + 1);
    last_order_.reserve(changes);
}

void History::record_edit(VehicleId id, const std::function<void()>& edit, const std::string& description)
{
    remember_opened(id);
    Step step;
    step.description = description;
    step.changes.resize(1);
    step.changes[0].id = id;
    measure(step);
    make_room(step.changes.size());
    step.changes[0].held = swd_.copy_of_vehicle(id);
    try {
        edit();
    } catch (...) {
        xmlFreeNode(step.changes[0].held);
        throw;
    }
    push(std::move(step));
}

void History::record_division(VehicleId id, const std::function<VehicleId()>& divide, const std::string& description)
{
    remember_opened(id);
    Step step;
    step.description = description;
    step.changes.resize(2);
    step.changes[0].id = id;
    step.changes[1].part = true;
    step.changes[1].origin = id;
    measure(step);  // the part is not in the tree yet: 0
    make_room(step.changes.size());
    step.changes[0].held = swd_.copy_of_vehicle(id);
    try {
        step.changes[1].id = divide();
    } catch (...) {
        xmlFreeNode(step.changes[0].held);
        throw;
    }
    push(std::move(step));
}

std::uint64_t History::checksum_in_tree(VehicleId id) const { return checksum_in(swd_, id); }

void History::measure(Step& step) const
{
    for (Change& c : step.changes) c.before = checksum_in_tree(c.id);
}

void History::toggle(Change& change, const RowNotices& notices)
{
    if (!change.part) {
        change.held = swd_.swap_vehicle(change.id, change.held);
        return;
    }
    if (!change.out.element) {
        const auto row = swd_.row_of_vehicle(change.id);
        if (row && notices.removing) notices.removing(*row);
        change.out = swd_.detach_vehicle(change.id, change.anchor);
        if (row && notices.removed) notices.removed(*row);
        return;
    }
    std::optional<long long> row;
    if (const auto origin_row = swd_.row_of_vehicle(change.origin)) row = *origin_row + 1;
    if (row && notices.inserting) notices.inserting(*row);
    swd_.attach_vehicle(std::move(change.out), change.anchor, row);
    change.out = DetachedVehicle();
    if (row && notices.inserted) notices.inserted(*row);
}

bool History::revert(VehicleId id, const std::string& description, const RowNotices& notices)
{
    if (!swd_.vehicle_by_id(id)) throw Error("No vehicle to revert");
    if (!swd_.position_in_file(id))
        throw Error("Cannot revert this vehicle", "a part made by division was not in the file as opened; revert the "
                                                  "vehicle it was divided from");
    // Every part divided off it, and off those parts, newest first.
    std::vector<VehicleId> parts;
    for (size_t i = 0, n = 0;; ++i) {
        for (VehicleId p : swd_.parts_of(i == 0 ? id : parts[i - 1])) parts.push_back(p);
        n = parts.size();
        if (i >= n) break;
    }
    std::sort(parts.rbegin(), parts.rend());
    // Vehicles of the file merged into it, out of the tree now: they come back as opened.
    std::vector<VehicleId> merged;
    for (const auto& [out, into] : merged_)
        if (into == id && !swd_.vehicle_by_id(out) && std::find(merged.begin(), merged.end(), out) == merged.end())
            merged.push_back(out);
    xmlNodePtr opened = as_opened(id);
    if (!opened || (parts.empty() && merged.empty() &&
                    vehicle_bytes(swd_.doc, opened) == vehicle_bytes(swd_.doc, swd_.vehicle_by_id(id))))
        return false;

    Step step;
    step.description = description;
    for (VehicleId p : parts) {
        step.changes.emplace_back();
        step.changes.back().id = p;
        step.changes.back().part = true;
        step.changes.back().origin = swd_.divided_from(p);
    }
    for (VehicleId m : merged) {
        step.changes.emplace_back();
        step.changes.back().id = m;
        step.changes.back().part = true;
        step.changes.back().origin = id;
        step.changes.back().out = opened_out_of_tree(m, step.changes.back().anchor);
    }
    xmlNodePtr copy = xmlDocCopyNode(opened, swd_.doc, 1);
    if (!copy) throw Error("Cannot copy the vehicle");
    step.changes.emplace_back();
    step.changes.back().id = id;
    step.changes.back().held = copy;
    try {
        measure(step);
    } catch (...) {
        xmlFreeNode(copy);
        throw;
    }
    for (Change& c : step.changes) toggle(c, notices);
    push(std::move(step));
    return true;
}

void History::replace_vehicle(VehicleId id, xmlNodePtr replacement, const std::vector<VehicleId>& removed,
                              const std::string& description, const RowNotices& notices)
{
    Step step;
    try {
        if (!swd_.vehicle_by_id(id)) throw Error("No vehicle " + std::to_string(id) + " in the document");
        for (VehicleId r : removed)
            if (r == id || !swd_.vehicle_by_id(r)) throw Error("No vehicle " + std::to_string(r) + " to take out");
        remember_opened(id);
        merged_.reserve(merged_.size() + removed.size());
        step.description = description;
        for (VehicleId r : removed) {
            remember_opened(r);
            step.changes.emplace_back();
            step.changes.back().id = r;
            step.changes.back().part = true;
            step.changes.back().origin = id;
        }
        step.changes.emplace_back();
        step.changes.back().id = id;
        measure(step);
        make_room(step.changes.size());
    } catch (...) {
        xmlFreeNode(replacement);
        throw;
    }
    step.changes.back().held = replacement;
    for (Change& c : step.changes) toggle(c, notices);
    for (VehicleId r : removed) merged_.emplace_back(r, id);  // room reserved above
    push(std::move(step));
}

DetachedVehicle History::opened_out_of_tree(VehicleId id, VehicleId& anchor) const
{
    for (size_t s = done_; s-- > 0;)
        for (const Change& c : steps_[s].changes)
            if (c.id == id && c.out.element) {
                DetachedVehicle copy;
                copy.list = c.out.list;
                anchor = c.anchor;
                const xmlNodePtr opened = as_opened(id);
                copy.element = xmlDocCopyNode(opened ? opened : c.out.element, swd_.doc, 1);
                if (!copy.element) throw Error("Cannot copy the vehicle");
                SWD::set_identity(copy.element, id);
                for (xmlNodePtr t : c.out.tail) {
                    copy.tail.push_back(xmlDocCopyNode(t, swd_.doc, 1));
                    if (!copy.tail.back()) throw Error("Cannot copy the vehicle");
                }
                return copy;
            }
    throw Error("No step holds vehicle " + std::to_string(id) + " out of the tree");
}

const std::string& History::undo_text() const { return can_undo() ? steps_[done_ - 1].description : NOTHING; }

const std::string& History::redo_text() const { return can_redo() ? steps_[done_].description : NOTHING; }

void History::describe_last(const std::string& description)
{
    if (can_undo()) steps_[done_ - 1].description = description;
}

std::vector<std::string> History::descriptions() const
{
    std::vector<std::string> texts;
    for (const Step& s : steps_) texts.push_back(s.description);
    return texts;
}

namespace {

void swapped_ids(const std::vector<VehicleId>& in, std::vector<VehicleId>& out)
{
    for (VehicleId id : in)
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
}

}  // namespace

std::vector<VehicleId> History::undo(const RowNotices& notices)
{
    std::vector<VehicleId> changed;
    if (!can_undo()) return changed;
    Step& step = steps_[done_ - 1];
    measure(step);
    last_order_.clear();
    for (size_t c = step.changes.size(); c-- > 0;) {
        toggle(step.changes[c], notices);
        last_order_.emplace_back(done_ - 1, c);
        if (!step.changes[c].part) swapped_ids({step.changes[c].id}, changed);
    }
    --done_;
    return changed;
}

std::vector<VehicleId> History::redo(const RowNotices& notices)
{
    std::vector<VehicleId> changed;
    if (!can_redo()) return changed;
    Step& step = steps_[done_];
    measure(step);
    last_order_.clear();
    for (size_t c = 0; c < step.changes.size(); ++c) {
        toggle(step.changes[c], notices);
        last_order_.emplace_back(done_, c);
        if (!step.changes[c].part) swapped_ids({step.changes[c].id}, changed);
    }
    ++done_;
    return changed;
}

JournalEntry History::last_images(JournalKeys& keys) const
{
    JournalEntry entry;
    entry.time_ms = now_ms();
    for (const auto& [s, c] : last_order_) {
        const Change& change = steps_[s].changes[c];
        JournalChange out;
        out.key = keys.key_of(change.id);
        out.before = change.before;
        xmlNodePtr element = swd_.vehicle_by_id(change.id);
        if (!change.part) {
            out.kind = JournalChange::REPLACE;
            out.bytes = vehicle_bytes(swd_.doc, element);
        } else if (element) {
            out.kind = JournalChange::INSERT;
            out.origin = keys.key_of(change.origin);
            const VehicleId anchor = anchor_of(element);
            out.anchor = anchor ? keys.key_of(anchor) : 0;
            out.bytes = vehicle_bytes(swd_.doc, element);
            out.tail = tail_bytes(swd_.doc, element);
        } else {
            out.kind = JournalChange::REMOVE;
        }
        entry.changes.push_back(std::move(out));
    }
    return entry;
}

std::vector<VehicleId> History::replay(const JournalEntry& entry, JournalKeys& keys, const RowNotices& notices,
                                       const std::string& description)
{
    Step step;
    step.description = description;
    std::vector<VehicleId> changed;
    const auto require = [&](std::uint64_t key) { return held_vehicle(swd_, keys, key); };
    const auto same_vehicle = [&](const JournalChange& c, VehicleId id) { return same_element(swd_, c, id); };
    try {
        for (const JournalChange& c : entry.changes) {
            Change change;
            if (c.kind == JournalChange::REPLACE) {
                change.id = require(c.key);
                change.before = same_vehicle(c, change.id);
                remember_opened(change.id);
                change.held = parse_vehicle(swd_.vehicle_by_id(change.id)->parent, c.bytes);
                swapped_ids({change.id}, changed);
            } else if (c.kind == JournalChange::INSERT) {
                change.part = true;
                change.origin = require(c.origin);
                change.id = keys.id_of(c.key);
                if (change.id && swd_.vehicle_by_id(change.id))
                    throw Error("The journal puts in a vehicle the document holds already");
                change.out = parse_part(swd_.vehicle_by_id(change.origin)->parent, c.bytes, c.tail);
                if (!change.id) {
                    change.id = swd_.new_vehicle_id();
                    keys.bind(c.key, change.id);
                }
                SWD::set_identity(change.out.element, change.id);
                // A vehicle of the file that a step took out (a division merged back) comes back
                // as itself, not as a part.
                if (!swd_.divided_from(change.id) && !swd_.position_in_file(change.id))
                    swd_.note_division(change.id, change.origin);
                change.anchor = c.anchor ? keys.id_of(c.anchor) : 0;
            } else {
                change.part = true;
                change.id = require(c.key);
                change.before = same_vehicle(c, change.id);
                change.origin = swd_.divided_from(change.id);
                if (!change.origin) change.origin = vehicle_before(swd_, change.id);
            }
            step.changes.push_back(std::move(change));
            toggle(step.changes.back(), notices);
        }
    } catch (...) {
        for (size_t c = step.changes.size(); c-- > 0;) toggle(step.changes[c], notices);
        free_step(step);
        throw;
    }
    push(std::move(step));
    return changed;
}

}  // namespace wimdesk
