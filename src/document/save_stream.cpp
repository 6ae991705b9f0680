// The save stream: the document written back as SWD text, one chunk per vehicle.
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "error.h"
#include "sort_keys.h"
#include "tag_path.h"
#include "utilities.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

int append_bytes(void* context, const char* buffer, int len)
{
    static_cast<std::string*>(context)->append(buffer, size_t(len));
    return len;
}

// libxml2's serialiser over an ASCII encoder: characters outside ASCII become decimal character
// references, a carriage return &#13;, and nothing is reformatted.
class AsciiWriter {
public:
    AsciiWriter() : out_(xmlOutputBufferCreateIO(append_bytes, nullptr, &bytes_, xmlFindCharEncodingHandler("ASCII")))
    {
        if (!out_) throw Error("Cannot create the XML output buffer");
    }
    ~AsciiWriter() { xmlOutputBufferClose(out_); }
    AsciiWriter(const AsciiWriter&) = delete;
    AsciiWriter& operator=(const AsciiWriter&) = delete;

    // The vehicle element followed by the text after it, up to the next element, comment or PI.
    const std::string& vehicle(xmlDocPtr doc, xmlNodePtr vehicle)
    {
        bytes_.clear();
        xmlNodeDumpOutput(out_, doc, vehicle, 0, 0, "ASCII");
        for (xmlNodePtr tail = vehicle->next; tail && tail->type == XML_TEXT_NODE; tail = tail->next)
            xmlNodeDumpOutput(out_, doc, tail, 0, 0, "ASCII");
        xmlOutputBufferFlush(out_);
        return bytes_;
    }

private:
    std::string bytes_;
    xmlOutputBufferPtr out_;
};

}  // namespace

std::vector<size_t> SWD::save_order(bool filtered) const
{
    const auto keys = sort_keys("wim/ts");
    std::vector<size_t> order;
    if (filtered) {
        order = sorted_indices;
    } else {
        order.resize(vehicles.size());
        std::iota(order.begin(), order.end(), size_t(0));
    }
    sort_by_keys(order, *keys, false);
    return order;
}

void SWD::get_swd_generator(const std::function<void(std::string_view)>& sink, bool filtered) const
{
    std::optional<std::string> site_name;
    if (xml && std::string_view(reinterpret_cast<const char*>(xml->name)) == "swd")
        site_name = find_text(xml, "site/name");
    if (!site_name) throw Error("Cannot save: the file has no site name (swd/site/name)");

    const std::vector<size_t> order = save_order(filtered);
    AsciiWriter writer;
    std::string header = "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>";
    append_escaped(header, *site_name);
    sink(header + "</name>\n    <vehicles>\n      ");
    for (size_t index : order) sink(writer.vehicle(doc, vehicles[index]));
    sink("</vehicles>\n  </site>\n</swd>\n\n");
}

}  // namespace wimdesk
