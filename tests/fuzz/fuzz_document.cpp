// The document: open from bytes (through a memory file, as from disk) and write the save
// stream, which must open again; the direct vehicle writing gives libxml2's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document_load.h"
#include "error.h"
#include "memory_file.h"
#include "utilities.h"

using namespace wimdesk;

namespace {

std::string catalogue;

// The two writings differ only where a value's line feed is written as a reference.
std::string with_raw_line_feeds(std::string text)
{
    const std::string reference = "&#10;";
    for (size_t at = text.find(reference); at != std::string::npos; at = text.find(reference, at + 1))
        text.replace(at, reference.size(), "\n");
    return text;
}

std::string vehicle_bytes(const SWD& doc, VehicleSerialiser serialiser)
{
    std::string out;
    doc.write_vehicles(
        doc.save_order(false), [&](std::string_view chunk) { out += chunk; }, 1, serialiser);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepare_document_parser();
    catalogue = std::string(WIMDESK_FIXTURES) + "/document/vehicle_classes.conf";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile file("fuzz.swd", data, size);
    std::string saved;
    try {
        SWD doc(file.path, catalogue, LoadOptions{});
        doc.get_swd_generator([&](std::string_view chunk) { saved += chunk; });
        if (with_raw_line_feeds(vehicle_bytes(doc, VehicleSerialiser::Direct)) !=
            with_raw_line_feeds(vehicle_bytes(doc, VehicleSerialiser::Libxml2)))
            std::abort();
    } catch (const Error&) {
        return 0;
    }
    // What the save stream writes opens again.
    MemoryFile again("saved.swd", saved.data(), saved.size());
    try {
        SWD reopened(again.path, catalogue, LoadOptions{});
    } catch (const Error&) {
        std::abort();
    }
    return 0;
}
