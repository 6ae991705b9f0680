#include "vehicle_bytes.h"

#include "error.h"
#include "tag_path.h"

namespace wimdesk {

namespace {

// What closes the list the head opens; a head of another shape fails the count.
constexpr std::string_view LIST_END = "</vehicles></site></swd>";

std::unique_ptr<SWD> parse(const VehicleFrame& frame, const std::string& bytes)
{
    LoadOptions options;
    options.parts = 1;
    options.bytes = &bytes;
    return std::make_unique<SWD>(frame.name, frame.catalogue, options);
}

std::string framed(const VehicleFrame& frame, std::string_view vehicles, std::string_view tail)
{
    std::string bytes;
    bytes.reserve(frame.head.size() + vehicles.size() + tail.size());
    bytes.append(frame.head).append(vehicles).append(tail);
    return bytes;
}

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

size_t list_vehicles(xmlDocPtr doc)
{
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (!root || std::string_view(reinterpret_cast<const char*>(root->name)) != "swd") return 0;
    return select_elements(root, "site/vehicles/vehicle").size();
}

xmlDocPtr parse_tree(const VehicleFrame& frame, const std::string& bytes, bool equalise, size_t count)
{
    LoadOptions options;
    options.parts = 1;
    options.bytes = &bytes;
    options.equalise = equalise;
    std::unique_ptr<xmlDoc, DocFree> doc(parse_swd_file(frame.name, options));
    if (list_vehicles(doc.get()) != count)
        throw Error(frame.name + ": " + std::to_string(count) + " vehicle elements read as " +
                    std::to_string(list_vehicles(doc.get())) + " vehicles of the list");
    return doc.release();
}

}  // namespace

xmlDocPtr parse_vehicles_from_bytes(const VehicleFrame& frame, std::string_view vehicles, size_t count, bool equalise)
{
    return parse_tree(frame, framed(frame, vehicles, LIST_END), equalise, count);
}

xmlDocPtr parse_frame(const VehicleFrame& frame, std::string_view tail)
{
    return parse_tree(frame, framed(frame, {}, tail), false, 0);
}

std::unique_ptr<SWD> read_vehicles_from_bytes(const VehicleFrame& frame, std::string_view vehicles, size_t count)
{
    std::string bytes;
    bytes.reserve(frame.head.size() + vehicles.size() + LIST_END.size());
    bytes.append(frame.head).append(vehicles).append(LIST_END);
    std::unique_ptr<SWD> doc = parse(frame, bytes);
    if (doc->vehicles.size() != count)
        throw Error(frame.name + ": " + std::to_string(count) + " vehicle elements read as " +
                    std::to_string(doc->vehicles.size()) + " vehicles of the list");
    return doc;
}

std::unique_ptr<SWD> read_frame(const VehicleFrame& frame, std::string_view tail)
{
    std::string bytes;
    bytes.reserve(frame.head.size() + tail.size());
    bytes.append(frame.head).append(tail);
    std::unique_ptr<SWD> doc = parse(frame, bytes);
    if (!doc->vehicles.empty()) throw Error(frame.name + ": vehicles outside the list");
    return doc;
}

}  // namespace wimdesk
