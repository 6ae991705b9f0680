// Whole vehicles in and out of the tree: the primitives the correction history is built on.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "error.h"
#include "utilities.h"

namespace wimdesk {

namespace {

bool is_text_node(xmlNodePtr n) { return n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE; }

bool is_vehicle(xmlNodePtr n) { return n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "vehicle"); }

void free_nodes(DetachedVehicle& part)
{
    for (xmlNodePtr t : part.tail) xmlFreeNode(t);
    if (part.element) xmlFreeNode(part.element);
    part.tail.clear();
    part.element = nullptr;
}

}  // namespace

DetachedVehicle::DetachedVehicle(DetachedVehicle&& other) noexcept
    : element(std::exchange(other.element, nullptr)), tail(std::move(other.tail)), list(other.list)
{
    other.tail.clear();
}

DetachedVehicle& DetachedVehicle::operator=(DetachedVehicle&& other) noexcept
{
    if (this != &other) {
        free_nodes(*this);
        element = std::exchange(other.element, nullptr);
        tail = std::move(other.tail);
        other.tail.clear();
        list = other.list;
    }
    return *this;
}

DetachedVehicle::~DetachedVehicle() { free_nodes(*this); }

void SWD::set_identity(xmlNodePtr element, VehicleId id)
{
    // The identity is a number kept in libxml2's pointer-sized field for the caller's use.
    element->_private = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));  // NOLINT(performance-no-int-to-ptr)
}

xmlNodePtr SWD::copy_of_vehicle(VehicleId id) const
{
    xmlNodePtr vehicle = vehicle_by_id(id);
    if (!vehicle) throw Error("No vehicle " + std::to_string(id) + " in the document");
    xmlNodePtr copy = xmlDocCopyNode(vehicle, doc, 1);
    if (!copy) throw Error("Cannot copy the vehicle");
    adopt_identity(vehicle, copy);
    return copy;
}

xmlNodePtr SWD::swap_vehicle(VehicleId id, xmlNodePtr replacement)
{
    const auto i = document_index(id);
    if (!i) throw Error("No vehicle " + std::to_string(id) + " in the document");
    touch();
    xmlNodePtr old = vehicles[*i];
    adopt_identity(old, replacement);
    xmlReplaceNode(old, replacement);
    vehicles[*i] = replacement;
    return old;
}

DetachedVehicle SWD::detach_vehicle(VehicleId id, VehicleId& anchor)
{
    const auto i = document_index(id);
    if (!i) throw Error("No vehicle " + std::to_string(id) + " in the document");
    touch();
    DetachedVehicle part;
    part.element = vehicles[*i];
    part.list = part.element->parent;
    xmlNodePtr next = part.element->next;
    while (next && is_text_node(next)) {
        part.tail.push_back(next);
        next = next->next;
    }
    anchor = next && next->type == XML_ELEMENT_NODE ? id_of(next) : 0;
    xmlUnlinkNode(part.element);
    for (xmlNodePtr t : part.tail) xmlUnlinkNode(t);

    const size_t removed = *i;
    vehicles.erase(vehicles.begin() + std::ptrdiff_t(removed));
    sorted_indices.erase(std::remove(sorted_indices.begin(), sorted_indices.end(), removed), sorted_indices.end());
    for (size_t& index : sorted_indices)
        if (index > removed) --index;
    moved_in_index(removed, false, id_of(part.element));
    return part;
}

void SWD::attach_vehicle(DetachedVehicle part, VehicleId anchor, std::optional<long long> view_row)
{
    touch();
    xmlNodePtr before = anchor ? vehicle_by_id(anchor) : nullptr;
    if (before && before->parent != part.list) before = nullptr;
    xmlNodePtr element = std::exchange(part.element, nullptr);
    if (before)
        xmlAddPrevSibling(before, element);
    else
        xmlAddChild(part.list, element);
    xmlNodePtr last = element;
    for (xmlNodePtr t : part.tail) {
        // A text node merged into its neighbour is freed by libxml2 and hands back the neighbour.
        last = xmlAddNextSibling(last, t);
    }
    part.tail.clear();

    const size_t added = place_vehicle(element);
    if (view_row) {
        const long long row = std::clamp<long long>(*view_row, 0, static_cast<long long>(sorted_indices.size()));
        sorted_indices.insert(sorted_indices.begin() + row, added);
    }
}

void SWD::note_division(VehicleId part, VehicleId origin)
{
    if (next_id <= part) next_id = part + 1;
    division_origins.emplace_back(part, origin);
}

std::vector<VehicleId> SWD::parts_of(VehicleId id) const
{
    std::vector<VehicleId> parts;
    for (const auto& [part, origin] : division_origins)
        if (origin == id && vehicle_by_id(part)) parts.push_back(part);
    return parts;
}

size_t SWD::place_vehicle(xmlNodePtr element)
{
    // Its place among the vehicles is next to a neighbour in its list: found among pointers,
    // where reading the lists again would visit a million nodes.
    xmlNodePtr next = element->next, previous = element->prev;
    while (next && !is_vehicle(next)) next = next->next;
    while (previous && !is_vehicle(previous)) previous = previous->prev;
    std::optional<size_t> at;
    if (next) {
        // The index knows it without a search, while it is kept.
        if (const auto known = index_stale ? std::nullopt : document_index(id_of(next));
            known && *known < vehicles.size() && vehicles[*known] == next) {
            at = *known;
        } else if (const auto i = std::find(vehicles.begin(), vehicles.end(), next); i != vehicles.end()) {
            at = size_t(i - vehicles.begin());
        }
    } else if (previous) {
        // the last of its list: in a file of one list, the last of all
        const auto i = !vehicles.empty() && vehicles.back() == previous
                           ? vehicles.end() - 1
                           : std::find(vehicles.begin(), vehicles.end(), previous);
        if (i != vehicles.end()) at = size_t(i - vehicles.begin()) + 1;
    }
    if (at) {
        vehicles.insert(vehicles.begin() + std::ptrdiff_t(*at), element);
        moved_in_index(*at, true, id_of(element));
    } else {
        take_vehicles();
        at = size_t(std::find(vehicles.begin(), vehicles.end(), element) - vehicles.begin());
    }
    // The view's rows of the vehicles after it in the document move one place on (none when it
    // came last, as a division's part does).
    if (*at + 1 < vehicles.size())
        for (size_t& i : sorted_indices)
            if (i >= *at) ++i;
    return *at;
}

void SWD::moved_in_index(size_t at, bool inserted, VehicleId id)
{
    // Kept up to date rather than read again: that reads every vehicle node, a cache miss each,
    // and the checks ask for it after every division and every undo of one.
    if (index_stale) return;
    // Called once `vehicles` has changed: when it came or went last, no other vehicle moved.
    const bool last = inserted ? at + 1 == vehicles.size() : at == vehicles.size();
    if (!last)
        for (size_t& i : index_by_id) {
            if (i == SIZE_MAX) continue;
            if (inserted && i >= at)
                ++i;
            else if (!inserted && i > at)
                --i;
        }
    if (id >= index_by_id.size()) index_by_id.resize(std::max<size_t>(id + 1, next_id), SIZE_MAX);
    index_by_id[id] = inserted ? at : SIZE_MAX;
}

}  // namespace wimdesk
