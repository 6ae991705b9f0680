#pragma once
#include <libxml/tree.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "document_load.h"
#include "field_value.h"
#include "vehicle_classes.h"

namespace wimdesk {

// How the save stream writes a vehicle element (see VehicleText).
enum class VehicleSerialiser { Direct, Libxml2 };

// Operation set flags: how a stored text becomes a field value.
enum : unsigned { OBJECTIFIED = 1u, CONVERTED = 2u, FORMATTED = 4u };
using OpSet = unsigned;
using TagOp = std::pair<std::string, OpSet>;

// A conversion from a stored text to a field value; it never throws (none for what it can't read).
using Conversion = std::function<FieldValue(const std::string&)>;

Conversion get_conversion_partial(const std::string& tag_path, OpSet ops);

// What "objectified" makes of a tag path's texts, so that keys can be read without building
// field values: the text itself, a real number or an integer as read, a date-time; Other for a
// conversion that does more.
enum class KeyForm { Text, Real, Integer, Date, Other };
KeyForm objectified_form(const std::string& tag_path);

// A value typed in display units back to the text to store (tonnes to kN, km/h to m/s, ...).
// Throws Error where a number is needed and the value is none.
std::optional<std::string> deformat_string(const std::optional<std::string>& value, const std::string& tag_path);

DateTime getWIMDate(const std::string& text);    // throws Error when it is no record timestamp text
long long getTimeInMs(const std::string& text);  // throws Error likewise

std::vector<std::vector<int>> grps_to_combs_type(const std::vector<int>& sizes);

// Replaces every child (with the text after it) by one element `name` per value, no whitespace
// between them; the element's own leading text stays.
void replaceChildrenWith(xmlNodePtr element, const std::string& name, const std::vector<double>& values);

// Limits of one tag path, lower then upper, in stored units; none for an open side.
using Limits = std::pair<std::optional<std::string>, std::optional<std::string>>;
using TagLimits = std::vector<std::pair<std::string, Limits>>;

// A vehicle's identity for the document's lifetime, whatever the sort and the filter: the vehicles
// of the file as opened are 1 to N in file order (their position in the file), parts made by
// division follow. It lives in the element's _private field, so an element that takes a
// vehicle's place must take over its identity (SWD::adopt_identity).
using VehicleId = std::uint64_t;

// A vehicle element out of the tree, with the text that followed it there and the list it came
// from; frees them unless they are handed back to the tree.
struct DetachedVehicle {
    xmlNodePtr element = nullptr;
    std::vector<xmlNodePtr> tail;
    xmlNodePtr list = nullptr;

    DetachedVehicle() = default;
    DetachedVehicle(DetachedVehicle&& other) noexcept;
    DetachedVehicle& operator=(DetachedVehicle&& other) noexcept;
    DetachedVehicle(const DetachedVehicle&) = delete;
    DetachedVehicle& operator=(const DetachedVehicle&) = delete;
    ~DetachedVehicle();
};

// A vehicle that equalisation changed at opening, with its weight texts as the file holds them.
// A plain record, so that whoever equalises (one reader or many workers) can fill it.
struct EqualisedVehicle {
    VehicleId id = 0;
    std::vector<std::string> weights;
};

class SortKeySource;
struct TaskControl;

// A view the document would show, worked out without changing anything (so on a worker while
// nothing writes the tree), and put in place by apply_view.
struct ViewPlan {
    std::vector<size_t> view;
    std::optional<std::string> sorted_column;
    bool reverse_sort = false;
};

// A new order of the view, worked out while the old one stays shown: the rows before and after
// (indexes into `vehicles`) and the row of the selected vehicle in the new order.
struct ViewChange {
    std::vector<size_t> before, after;
    long long selected_row = 0;
};

struct LightClass {
    long long subclass = 0;
    std::optional<std::string> axle_configuration;
    std::optional<long long> category;  // none when the catalogue has no class of that subclass
    std::string axle_groups;
};

// The text re-classification writes into a vehicle's wim/cat, where it has one: the category, or
// none (an empty element) for a class the catalogue does not hold.
std::optional<std::string> category_text(const LightClass& light);

// One opened SWD file: the tree, the row view and the catalogue.
class SWD {
public:
    SWD(const std::string& swd_filename, const std::string& vehicle_classes_filename, const LoadOptions& load = {});
    ~SWD();
    SWD(const SWD&) = delete;
    SWD& operator=(const SWD&) = delete;

    // The number of rows of the view.
    size_t length() const { return sorted_indices.size(); }

    // The vehicle of a row, or nullptr when the row names none.
    xmlNodePtr vehicle_at(long long index) const;

    // --- identity ---
    VehicleId vehicle_id(long long index) const;  // of a row of the view; 0 when the row names none
    static VehicleId id_of(xmlNodePtr vehicle);
    static void adopt_identity(xmlNodePtr from, xmlNodePtr to);
    xmlNodePtr vehicle_by_id(VehicleId id) const;              // nullptr when there is none
    std::optional<size_t> document_index(VehicleId id) const;  // index into `vehicles`
    void index_vehicles() const;  // makes document_index answer at once (it reads every vehicle)
    std::optional<long long> row_of_vehicle(VehicleId id) const;  // none when the view hides it
    std::optional<size_t> position_in_file(VehicleId id) const;   // 1-based; none for a divided part
    VehicleId divided_from(VehicleId id) const;                   // 0 when it is no part of a division
    size_t opened_count() const { return vehicles_opened; }

    // --- reads ---
    FieldValue get_text(long long index, const TagOp& tag_path_operation) const;
    std::vector<FieldValue> get_text(long long index, const std::vector<TagOp>& tag_paths_operations) const;
    // One entry per vehicle in document order; each entry holds one value per pair.
    std::vector<std::vector<FieldValue>> get_all_text(const std::vector<TagOp>& tag_paths_operations,
                                                      const std::optional<std::string>& lane = std::nullopt,
                                                      bool void_fallback = false) const;
    // One key per vehicle (index order): the value under "objectified", or Void.
    std::vector<FieldValue> ordering_keys(const std::string& tag_path) const;
    std::vector<std::pair<FieldValue, double>> get_tag_nsize_acws(const std::string& tag_path, int size,
                                                                  const std::optional<std::string>& lane) const;

    // --- revision: what the layers above keep about the tree (sort keys, chart data, site health)
    // they keep for the revision they read it at. Every change of values or vehicles goes through
    // touch(); edits touch before they start: a refused edit counts as a change, which costs a
    // recomputation, never a stale answer. No two documents of a process share a revision, so a
    // cache outlives the document it was read from without ever answering for the next one.
    std::uint64_t revision() const { return revision_; }
    void touch();

    // --- save stream: every chunk in order to the sink; throws before the first when no site name ---
    void get_swd_generator(const std::function<void(std::string_view)>& sink, bool filtered = false) const;
    // The vehicles' texts in the given order, written on every core, one chunk per vehicle.
    // `workers` 0: one per core; Libxml2: every node through libxml2, value line feeds raw (the
    // reference the direct writing is compared with).
    void write_vehicles(const std::vector<size_t>& order, const std::function<void(std::string_view)>& sink,
                        size_t workers = 0, VehicleSerialiser serialiser = VehicleSerialiser::Direct) const;
    // The vehicles (indices into `vehicles`) in the order a save writes them.
    std::vector<size_t> save_order(bool filtered) const;

    // --- edits (all or nothing; throw Error with the refusal) ---
    void edit_text(long long index, const std::string& tag_path, const std::string& value, bool converted = false);
    // Throws Error with the reason when a group has more axles than its digit can hold; with
    // `refusal`, that is the message and the reason its detail.
    LightClass light_d_classify(const std::vector<double>& axle_distance) const;
    LightClass light_d_classify(const std::vector<double>& axle_distance, const std::string& refusal) const;
    void delete_axle(long long index, long long axle);
    void split_axle(long long index, long long axle);
    void add_axle(long long index, double distance);
    void divide_vehicle(long long index, double distance);
    void check_divide_vehicle(long long index, double distance) const;

    // --- whole vehicles in and out of the tree: what the correction history is made of ---
    // A deep copy of the vehicle, detached, carrying its identity; throws when there is none.
    xmlNodePtr copy_of_vehicle(VehicleId id) const;
    // Puts `replacement` (detached) in the vehicle's place, where it takes over the identity, and
    // hands back the element it replaced, detached. The view keeps its rows.
    xmlNodePtr swap_vehicle(VehicleId id, xmlNodePtr replacement);
    // Takes the vehicle and the text after it out of the tree and the view; `anchor` becomes the
    // vehicle that followed it in its list (0 at the end), where attach_vehicle puts it back.
    DetachedVehicle detach_vehicle(VehicleId id, VehicleId& anchor);
    // Puts a vehicle into its list before `anchor` (at the end for 0) and, when `view_row` is
    // given, into the view at that row. The element already carries its identity.
    void attach_vehicle(DetachedVehicle part, VehicleId anchor, std::optional<long long> view_row);
    // A fresh identity for a vehicle made by division, and the record of where it came from.
    VehicleId new_vehicle_id() { return next_id++; }
    void note_division(VehicleId part, VehicleId origin);
    // The vehicles in the tree that were divided off `id`, directly.
    std::vector<VehicleId> parts_of(VehicleId id) const;
    static void set_identity(xmlNodePtr element, VehicleId id);

    // Which vehicles equalisation changed at opening (in document order).
    std::vector<EqualisedVehicle> equalised;

    // --- row view ---
    // `keys`: where the typed keys of a column come from when they were read before (a cache of
    // the layer above); without one they are read afresh.
    long long sort_by_column(const std::string& tag_path, long long selectedRow, SortKeySource* keys = nullptr);
    std::optional<long long> filter_by_column(const TagLimits& tag_paths_limits, long long selectedRow, bool reverse,
                                              SortKeySource* keys = nullptr);
    ViewPlan plan_sort(const std::string& tag_path, TaskControl* control = nullptr,
                       SortKeySource* keys = nullptr) const;
    ViewPlan plan_filter(const TagLimits& tag_paths_limits, bool reverse, TaskControl* control = nullptr,
                         SortKeySource* keys = nullptr) const;
    // Puts the plan's view in place; the row the selected vehicle has in it, none when it left.
    std::optional<long long> apply_view(ViewPlan plan, long long selectedRow);
    // Runs one reordering of the view (a sort or a filter, returning the selected vehicle's new row)
    // and hands back the view before and after it. The old view stays shown until show_view, so
    // that whoever is told of the change first can still read the rows as they were.
    ViewChange reorder_view(const std::function<long long(SWD&)>& reorder);
    void show_view(ViewChange&& change);

    xmlDocPtr doc = nullptr;
    xmlNodePtr xml = nullptr;
    std::vector<xmlNodePtr> vehicles;
    std::unique_ptr<VehicleClasses> vehicle_classes;
    std::vector<size_t> sorted_indices;
    std::optional<std::string> sorted_column;
    bool reverse_sort = false;

private:
    void take_vehicles();
    void number_vehicles();
    // Puts a vehicle element just linked into a list among `vehicles`, the view's indexes moved
    // on past it (the element itself not yet in the view); gives its index there.
    size_t place_vehicle(xmlNodePtr element);
    // The vehicle `id` was inserted at or removed from `at` in `vehicles`.
    void moved_in_index(size_t at, bool inserted, VehicleId id);

    size_t vehicles_opened = 0;
    VehicleId next_id = 1;
    std::vector<std::pair<VehicleId, VehicleId>> division_origins;  // (rear part, vehicle divided)
    mutable std::vector<size_t> index_by_id;                        // id to index into `vehicles`
    mutable bool index_stale = true;
    std::uint64_t revision_ = 0;
};

}  // namespace wimdesk
