// The document: construction and the reads of rows, columns and axle groups.
#include "utilities.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "axle_group_string.h"
#include "document_load.h"
#include "number_text.h"
#include "tag_path.h"
#include "task_control.h"

namespace wimdesk {

namespace {

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

bool is_text_node(xmlNodePtr n) { return n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE; }

// The converted value at a tag path, or none when the text is absent, empty or unconvertible.
FieldValue value_at(xmlNodePtr vehicle, const std::string& tag_path, const Conversion& conversion)
{
    auto text = find_text(vehicle, tag_path);
    if (!text || text->empty()) return {};
    return conversion(*text);
}

void diagnostic(const std::string& line) { std::printf("%s\n", line.c_str()); }

// Revisions are handed out across every document of the process (see SWD::revision).
std::atomic<std::uint64_t> last_revision{0};

}  // namespace

SWD::SWD(const std::string& swd_filename, const std::string& vehicle_classes_filename, const LoadOptions& load)
    : revision_(++last_revision)
{
    EqualisedElements changed;
    LoadOptions options = load;
    options.equalised = &changed;
    std::unique_ptr<xmlDoc, DocFree> tree(parse_swd_file(swd_filename, options));
    doc = tree.get();
    xml = xmlDocGetRootElement(doc);
    take_vehicles();
    number_vehicles();
    for (auto& [element, weights] : changed)
        if (const VehicleId id = id_of(element)) equalised.push_back({id, std::move(weights)});
    vehicle_classes = std::make_unique<VehicleClasses>(vehicle_classes_filename,
                                                       options.control ? &options.control->cancel : nullptr);
    sorted_indices.resize(vehicles.size());
    for (size_t i = 0; i < vehicles.size(); ++i) sorted_indices[i] = i;
    static_cast<void>(tree.release());  // the document owns the tree from here on
}

SWD::~SWD() { xmlFreeDoc(doc); }

void SWD::touch() { revision_ = ++last_revision; }

void SWD::take_vehicles()
{
    vehicles.clear();
    if (xml && xml->type == XML_ELEMENT_NODE && std::string_view(reinterpret_cast<const char*>(xml->name)) == "swd")
        vehicles = select_elements(xml, "site/vehicles/vehicle");
    index_stale = true;
}

void SWD::number_vehicles()
{
    vehicles_opened = vehicles.size();
    for (xmlNodePtr v : vehicles) set_identity(v, next_id++);
    index_stale = true;
}

VehicleId SWD::id_of(xmlNodePtr vehicle)
{
    return vehicle ? static_cast<VehicleId>(reinterpret_cast<std::uintptr_t>(vehicle->_private)) : 0;
}

void SWD::adopt_identity(xmlNodePtr from, xmlNodePtr to) { to->_private = from->_private; }

VehicleId SWD::vehicle_id(long long index) const { return id_of(vehicle_at(index)); }

void SWD::index_vehicles() const
{
    if (!index_stale) return;
    index_by_id.assign(next_id, SIZE_MAX);
    for (size_t i = 0; i < vehicles.size(); ++i) {
        const VehicleId v = id_of(vehicles[i]);
        if (v < index_by_id.size()) index_by_id[v] = i;
    }
    index_stale = false;
}

std::optional<size_t> SWD::document_index(VehicleId id) const
{
    index_vehicles();
    if (id == 0 || id >= index_by_id.size() || index_by_id[id] == SIZE_MAX) return std::nullopt;
    // The vehicle may have left the tree since (an undone division): the index must still name it.
    const size_t i = index_by_id[id];
    if (i >= vehicles.size() || id_of(vehicles[i]) != id) return std::nullopt;
    return i;
}

xmlNodePtr SWD::vehicle_by_id(VehicleId id) const
{
    const auto i = document_index(id);
    return i ? vehicles[*i] : nullptr;
}

std::optional<long long> SWD::row_of_vehicle(VehicleId id) const
{
    const auto i = document_index(id);
    if (!i) return std::nullopt;
    // A view holds each vehicle at most once: in a view in document order the row is the index.
    if (*i < sorted_indices.size() && sorted_indices[*i] == *i) return static_cast<long long>(*i);
    for (size_t r = 0; r < sorted_indices.size(); ++r)
        if (sorted_indices[r] == *i) return static_cast<long long>(r);
    return std::nullopt;
}

std::optional<size_t> SWD::position_in_file(VehicleId id) const
{
    if (id == 0 || id > vehicles_opened) return std::nullopt;
    return static_cast<size_t>(id);
}

VehicleId SWD::divided_from(VehicleId id) const
{
    for (const auto& [rear, origin] : division_origins)
        if (rear == id) return origin;
    return 0;
}

xmlNodePtr SWD::vehicle_at(long long index) const
{
    if (index < 0 || size_t(index) >= sorted_indices.size()) return nullptr;
    return vehicles[sorted_indices[size_t(index)]];
}

FieldValue SWD::get_text(long long index, const TagOp& tag_path_operation) const
{
    Conversion conversion = get_conversion_partial(tag_path_operation.first, tag_path_operation.second);
    xmlNodePtr vehicle = vehicle_at(index);
    if (!vehicle) return {};
    auto text = find_text(vehicle, tag_path_operation.first);
    if (!text) return {};
    return conversion(*text);
}

std::vector<FieldValue> SWD::get_text(long long index, const std::vector<TagOp>& tag_paths_operations) const
{
    std::vector<FieldValue> values;
    values.reserve(tag_paths_operations.size());
    for (const auto& pair : tag_paths_operations) values.push_back(get_text(index, pair));
    return values;
}

std::vector<std::vector<FieldValue>> SWD::get_all_text(const std::vector<TagOp>& tag_paths_operations,
                                                       const std::optional<std::string>& lane, bool void_fallback) const
{
    std::vector<Conversion> conversions;
    conversions.reserve(tag_paths_operations.size());
    for (const auto& [tag_path, ops] : tag_paths_operations)
        conversions.push_back(get_conversion_partial(tag_path, ops));

    std::vector<std::vector<FieldValue>> entries;
    for (size_t i = 0; i < vehicles.size(); ++i) {
        xmlNodePtr vehicle = vehicles[i];
        if (lane) {
            auto lane_text = find_text(vehicle, "wim/lane");
            if (!lane_text) {
                diagnostic("vehicle " + std::to_string(i) + ": no text at wim/lane");
                continue;
            }
            if (*lane_text != *lane) continue;
        }
        std::vector<FieldValue> entry;
        entry.reserve(conversions.size());
        bool complete = true;
        for (size_t k = 0; k < conversions.size() && complete; ++k) {
            FieldValue value = value_at(vehicle, tag_paths_operations[k].first, conversions[k]);
            if (is_none(value)) {
                if (!void_fallback) complete = false;
                value = Void{};
            }
            entry.push_back(std::move(value));
        }
        if (complete) entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<FieldValue> SWD::ordering_keys(const std::string& tag_path) const
{
    Conversion conversion = get_conversion_partial(tag_path, OBJECTIFIED);
    std::vector<FieldValue> keys;
    keys.reserve(vehicles.size());
    for (xmlNodePtr vehicle : vehicles) {
        FieldValue key = value_at(vehicle, tag_path, conversion);
        if (is_none(key)) key = Void{};
        keys.push_back(std::move(key));
    }
    return keys;
}

namespace {

// The group sizes of wim/axgrps, or none when the text is absent, empty or not all digits.
std::optional<std::vector<int>> axle_group_sizes(xmlNodePtr vehicle)
{
    auto axgrps = find_text(vehicle, "wim/axgrps");
    return axgrps ? read_group_sizes(*axgrps) : std::nullopt;
}

// The summed weights of the axles of one group, or none (with a diagnostic) when one is missing or
// no number.
std::optional<double> group_weight(xmlNodePtr vehicle, size_t index, const std::vector<int>& group,
                                   const Conversion& weight_conversion)
{
    double weight = 0;
    for (int a : group) {
        std::string w_path = "wim/acws/w[" + std::to_string(a + 1) + "]";
        auto w_text = find_text(vehicle, w_path);
        FieldValue w = w_text ? weight_conversion(*w_text) : FieldValue{};
        if (auto x = std::get_if<double>(&w)) {
            weight += *x;
            continue;
        }
        diagnostic("vehicle " + std::to_string(index) + ": " +
                   (w_text ? "axle weight '" + *w_text + "' at " + w_path + " is not a number"
                           : "no axle weight at " + w_path));
        return std::nullopt;
    }
    return weight;
}

}  // namespace

std::vector<std::pair<FieldValue, double>> SWD::get_tag_nsize_acws(const std::string& tag_path, int size,
                                                                   const std::optional<std::string>& lane) const
{
    Conversion tag_conversion = get_conversion_partial(tag_path, CONVERTED);
    Conversion weight_conversion = get_conversion_partial("wim/acws", OBJECTIFIED | CONVERTED);

    std::vector<std::pair<FieldValue, double>> pairs;
    for (size_t i = 0; i < vehicles.size(); ++i) {
        xmlNodePtr vehicle = vehicles[i];
        if (lane) {
            auto lane_text = find_text(vehicle, "wim/lane");
            if (!lane_text || *lane_text != *lane) continue;
        }
        std::optional<std::vector<int>> sizes = axle_group_sizes(vehicle);
        if (!sizes) continue;
        auto tag_text = find_text(vehicle, tag_path);
        if (!tag_text) continue;
        FieldValue tag_value = tag_conversion(*tag_text);

        for (const auto& group : grps_to_combs_type(*sizes)) {
            if (int(group.size()) != size) continue;
            std::optional<double> weight = group_weight(vehicle, i, group, weight_conversion);
            if (weight && !is_none(tag_value)) pairs.emplace_back(tag_value, *weight);
        }
    }
    return pairs;
}

std::vector<std::vector<int>> grps_to_combs_type(const std::vector<int>& sizes)
{
    std::vector<std::vector<int>> groups;
    groups.reserve(sizes.size());
    int next = 0;
    for (int size : sizes) {
        std::vector<int> group;
        group.reserve(size_t(std::max(size, 0)));
        for (int k = 0; k < size; ++k) group.push_back(next++);
        groups.push_back(std::move(group));
    }
    return groups;
}

void replaceChildrenWith(xmlNodePtr element, const std::string& name, const std::vector<double>& values)
{
    xmlNodePtr child = element->children;
    while (child && is_text_node(child)) child = child->next;
    while (child) {
        xmlNodePtr next = child->next;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
        child = next;
    }
    for (double value : values) {
        xmlNodePtr item = xmlNewDocNode(element->doc, nullptr, reinterpret_cast<const xmlChar*>(name.c_str()), nullptr);
        std::string text = number_text(value);
        xmlAddChild(item,
                    xmlNewDocTextLen(element->doc, reinterpret_cast<const xmlChar*>(text.data()), int(text.size())));
        xmlAddChild(element, item);
    }
}

}  // namespace wimdesk
