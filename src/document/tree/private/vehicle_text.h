#pragma once
#include <libxml/tree.h>

#include <memory>
#include <string>

// One vehicle element as the save stream writes it: libxml2's serialisation with ASCII output
// encoding, followed by the text after the element.
namespace wimdesk {

class VehicleText {
public:
    VehicleText();
    ~VehicleText();
    VehicleText(const VehicleText&) = delete;
    VehicleText& operator=(const VehicleText&) = delete;

    // Appends the vehicle and the text after it, up to the next element, comment or PI. The
    // plain nodes of a vehicle (elements without namespaces, their attributes, text) are written
    // here, in the bytes libxml2 writes; every other node is handed to libxml2. A line feed in an
    // element's value (text of an element without child elements) is written as &#10;, so that
    // the vehicle stays on its lines; the line breaks between elements stay as they are.
    void append(std::string& out, xmlDocPtr doc, xmlNodePtr vehicle);

    // The same through libxml2 alone, value line feeds raw: the reference for the bytes.
    void append_by_libxml2(std::string& out, xmlDocPtr doc, xmlNodePtr vehicle);

private:
    void node(std::string& out, xmlDocPtr doc, xmlNodePtr n, bool value);
    void by_libxml2(std::string& out, xmlDocPtr doc, xmlNodePtr n);

    struct Output;
    std::unique_ptr<Output> libxml2_;  // made at the first node that needs it
};

}  // namespace wimdesk
