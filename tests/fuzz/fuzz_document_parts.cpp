// The parse in parts against the one pass, on the same bytes: both open the file or both refuse
// it with the same message, and what they open has the same tree (nodes and their lines), the
// same vehicles, the same record of equalised weights and the same save bytes.
#include <libxml/tree.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "document_load.h"
#include "error.h"
#include "memory_file.h"
#include "utilities.h"

using namespace wimdesk;

namespace {

std::string catalogue;

struct Opened {
    std::unique_ptr<SWD> doc;
    std::string refusal;
};

Opened open(const std::string& path, size_t parts)
{
    try {
        return {std::make_unique<SWD>(path, catalogue, LoadOptions{parts}), ""};
    } catch (const Error& e) {
        return {nullptr, e.what()};
    }
}

void lines(xmlNodePtr node, std::string& out)
{
    for (; node; node = node->next) {
        out += std::to_string(xmlGetLineNo(node)) + ",";
        lines(node->children, out);
    }
}

// Everything the document keeps that the two parses could disagree on.
std::string kept(const SWD& doc)
{
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc.doc, &text, &size);
    std::string out(reinterpret_cast<const char*>(text), size_t(size));
    xmlFree(text);
    out += "\nlines ";
    lines(doc.doc->children, out);
    out += "\nvehicles";
    for (xmlNodePtr v : doc.vehicles)
        out += " " + std::to_string(SWD::id_of(v)) + "@" + std::to_string(xmlGetLineNo(v));
    out += "\nequalised";
    for (const EqualisedVehicle& e : doc.equalised) {
        out += " " + std::to_string(e.id) + ":";
        for (const std::string& w : e.weights) out += w + "|";
    }
    out += "\nsaved\n";
    try {
        doc.get_swd_generator([&](std::string_view chunk) { out += chunk; });
    } catch (const Error& e) {
        out += e.what();
    }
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
    MemoryFile file("parts.swd", data, size);
    const Opened one = open(file.path, 1);
    const std::string expected = one.doc ? kept(*one.doc) : one.refusal;
    for (const size_t parts : {2, 3}) {
        const Opened many = open(file.path, parts);
        if ((many.doc ? kept(*many.doc) : many.refusal) != expected) std::abort();
    }
    return 0;
}
