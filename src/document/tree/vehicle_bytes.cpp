#include "vehicle_bytes.h"

#include "error.h"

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

}  // namespace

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
