// Axle edits of one vehicle: delete, split, add, and the division into two vehicles.
#include <algorithm>
#include <cstdint>
#include <numeric>

#include "axle_lists.h"
#include "error.h"
#include "number_text.h"
#include "tag_path.h"
#include "utilities.h"

namespace wimdesk {

namespace {

bool is_text_node(xmlNodePtr n) { return n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE; }

// The elements an axle edit rewrites. `naxles` may be missing only for a division; `cat` is
// rewritten where the vehicle has one and never created.
struct AxleElements {
    xmlNodePtr ads = nullptr, acws = nullptr, naxles = nullptr, gvw = nullptr, cls = nullptr, axconfig = nullptr,
               axgrps = nullptr, cat = nullptr;
};

xmlNodePtr require_element(xmlNodePtr vehicle, const char* tag_path)
{
    xmlNodePtr element = find_element(vehicle, tag_path);
    if (!element) throw Error(std::string("The vehicle has no ") + tag_path + " element");
    return element;
}

AxleElements find_axle_elements(xmlNodePtr vehicle, bool need_naxles)
{
    AxleElements e;
    e.naxles = need_naxles ? require_element(vehicle, "wim/naxles") : find_element(vehicle, "wim/naxles");
    e.ads = require_element(vehicle, "wim/ads");
    e.acws = require_element(vehicle, "wim/acws");
    e.gvw = require_element(vehicle, "wim/gvw");
    e.cls = require_element(vehicle, "wim/cls");
    e.axconfig = require_element(vehicle, "wim/axconfig");
    e.axgrps = require_element(vehicle, "wim/axgrps");
    e.cat = find_element(vehicle, "wim/cat");
    return e;
}

std::vector<double> read_items(xmlNodePtr list, const char* item, const char* what)
{
    std::vector<double> values;
    for (xmlNodePtr e : child_elements(list, item)) {
        auto text = element_text(e);
        auto x = text ? parse_number(*text) : std::nullopt;
        if (!x)
            throw Error(std::string(what) + " " + std::to_string(values.size() + 1) + " is not a number" +
                        (text ? " ('" + *text + "')" : ""));
        values.push_back(*x);
    }
    return values;
}

struct AxleVehicle {
    xmlNodePtr vehicle = nullptr;
    AxleElements elements;
    AxleLists lists;
};

// Everything an axle edit reads, before anything is worked out. With `with_axle_count` the text of
// wim/naxles must agree with the lists: an edit of a vehicle whose lists disagree would cut them
// at the wrong places.
AxleVehicle read_vehicle(const SWD& swd, long long index, bool with_axle_count)
{
    AxleVehicle v;
    v.vehicle = swd.vehicle_at(index);
    if (!v.vehicle) throw Error("Row " + std::to_string(index) + " names no vehicle");
    v.elements = find_axle_elements(v.vehicle, with_axle_count);
    v.lists.distances = read_items(v.elements.ads, "d", "Axle distance");
    v.lists.weights = read_items(v.elements.acws, "w", "Axle weight");
    if (with_axle_count) {
        auto text = element_text(v.elements.naxles);
        auto n = text ? parse_integer(*text) : std::nullopt;
        if (!n) throw Error("The axle count '" + text.value_or("") + "' is not an integer");
        if (*n < 1 || size_t(*n) != v.lists.weights.size() || size_t(*n) != v.lists.distances.size() + 1)
            throw Error("The axle count " + std::to_string(*n) + " does not match " +
                        std::to_string(v.lists.weights.size()) + " axle weights and " +
                        std::to_string(v.lists.distances.size()) + " axle distances");
    }
    return v;
}

// Cannot fail: every element was found and every value worked out beforehand.
void write_back(const AxleElements& e, const AxleLists& lists, const LightClass& light)
{
    replaceChildrenWith(e.ads, "d", lists.distances);
    replaceChildrenWith(e.acws, "w", lists.weights);
    if (e.naxles) set_text(e.naxles, std::to_string(lists.weights.size()));
    set_text(e.gvw, number_text(std::accumulate(lists.weights.begin(), lists.weights.end(), 0.0)));
    set_text(e.cls, std::to_string(light.subclass));
    set_text(e.axconfig, light.axle_configuration);
    set_text(e.axgrps, light.axle_groups);
    if (e.cat) set_text(e.cat, category_text(light));
}

struct Division {
    AxleVehicle front;
    DividedLists parts;
    LightClass front_class, rear_class;
};

const char* const DIVIDE_REFUSED = "Cannot divide vehicle here";

Division plan_division(const SWD& swd, long long index, double distance)
{
    Division plan;
    plan.front = read_vehicle(swd, index, false);
    plan.parts = divide_ads_acws(plan.front.lists.distances, plan.front.lists.weights, distance);
    plan.front_class = swd.light_d_classify(plan.parts.front.distances, DIVIDE_REFUSED);
    plan.rear_class = swd.light_d_classify(plan.parts.rear.distances, DIVIDE_REFUSED);
    return plan;
}

// The vehicle and the text after it, copied; freed again unless handed to the tree.
struct VehicleCopy {
    xmlNodePtr element = nullptr;
    std::vector<xmlNodePtr> tail;

    VehicleCopy() = default;
    VehicleCopy(const VehicleCopy&) = delete;
    VehicleCopy& operator=(const VehicleCopy&) = delete;
    ~VehicleCopy()
    {
        for (xmlNodePtr t : tail) xmlFreeNode(t);
        if (element) xmlFreeNode(element);
    }
};

void copy_vehicle(xmlNodePtr vehicle, VehicleCopy& copy)
{
    copy.element = xmlDocCopyNode(vehicle, vehicle->doc, 1);
    if (!copy.element) throw Error("Cannot copy the vehicle");
    for (xmlNodePtr n = vehicle->next; n && is_text_node(n); n = n->next) {
        xmlNodePtr t = xmlDocCopyNode(n, vehicle->doc, 1);
        if (!t) throw Error("Cannot copy the vehicle");
        copy.tail.push_back(t);
    }
}

std::string below_minimum(double minimum)
{
    return "two axles would stand closer than the catalogue's minimum distance of " + number_text(minimum) + " m";
}

}  // namespace

void SWD::delete_axle(long long index, long long axle)
{
    touch();
    AxleVehicle v = read_vehicle(*this, index, true);
    AxleLists lists = remove_axle(v.lists.distances, v.lists.weights, axle);
    write_back(v.elements, lists, light_d_classify(lists.distances, "Cannot remove that axle"));
}

void SWD::split_axle(long long index, long long axle)
{
    touch();
    AxleVehicle v = read_vehicle(*this, index, true);
    AxleLists lists = wimdesk::split_axle(v.lists.distances, v.lists.weights, axle);
    if (!ads_valid(lists.distances, vehicle_classes->min_axle_distance))
        throw Error("Cannot split this axle", below_minimum(vehicle_classes->min_axle_distance));
    write_back(v.elements, lists, light_d_classify(lists.distances, "Cannot split this axle"));
}

void SWD::add_axle(long long index, double distance)
{
    touch();
    AxleVehicle v = read_vehicle(*this, index, true);
    InsertedAxle inserted = insert_d_in_ads(v.lists.distances, distance);
    if (!ads_valid(inserted.distances, vehicle_classes->min_axle_distance))
        throw Error("Axle too close", below_minimum(vehicle_classes->min_axle_distance));
    AxleLists lists{inserted.distances, v.lists.weights};
    lists.weights.insert(lists.weights.begin() + std::ptrdiff_t(inserted.place), ADDED_AXLE_WEIGHT);
    write_back(v.elements, lists, light_d_classify(lists.distances, "Axle too close"));
}

void SWD::check_divide_vehicle(long long index, double distance) const { plan_division(*this, index, distance); }

void SWD::divide_vehicle(long long index, double distance)
{
    touch();
    const Division plan = plan_division(*this, index, distance);
    xmlNodePtr vehicle = plan.front.vehicle;

    VehicleCopy copy;
    copy_vehicle(vehicle, copy);
    const AxleElements rear = find_axle_elements(copy.element, false);

    // From here on nothing can fail.
    xmlNodePtr list = vehicle->parent;
    xmlAddChild(list, copy.element);
    xmlNodePtr rear_vehicle = copy.element;
    copy.element = nullptr;
    const VehicleId rear_id = next_id++;
    set_identity(rear_vehicle, rear_id);
    division_origins.emplace_back(rear_id, id_of(vehicle));
    for (xmlNodePtr t : copy.tail) xmlAddChild(list, t);
    copy.tail.clear();

    const size_t rear_index = place_vehicle(rear_vehicle);

    write_back(plan.front.elements, plan.parts.front, plan.front_class);
    write_back(rear, plan.parts.rear, plan.rear_class);
    sorted_indices.insert(sorted_indices.begin() + index + 1, rear_index);
}

}  // namespace wimdesk
