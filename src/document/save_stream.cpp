// The save stream: the document written back as SWD text, one chunk per vehicle.
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "error.h"
#include "parallel.h"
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

// A run of vehicles written into one buffer, with where each vehicle's text ends.
struct Batch {
    std::string bytes;
    std::vector<size_t> ends;
};

constexpr size_t BATCH_VEHICLES = 2048;

}  // namespace

// Rounds of one batch per worker: the workers write their batches side by side, then the
// batches go to the sink in order, one chunk per vehicle; no more than one round is held.
void SWD::write_vehicles(const std::vector<size_t>& order, const std::function<void(std::string_view)>& sink,
                         size_t workers) const
{
    if (workers == 0) workers = worker_count(order.size(), BATCH_VEHICLES);
    std::vector<Batch> batches(workers);
    for (size_t round = 0; round < order.size(); round += workers * BATCH_VEHICLES) {
        const size_t count = std::min(workers * BATCH_VEHICLES, order.size() - round);
        const size_t parts = (count + BATCH_VEHICLES - 1) / BATCH_VEHICLES;
        for_each_part(parts, parts, [&](size_t k, size_t, size_t) {
            Batch& batch = batches[k];
            batch.bytes.clear();
            batch.ends.clear();
            AsciiWriter writer;
            const size_t first = round + k * BATCH_VEHICLES, last = std::min(first + BATCH_VEHICLES, round + count);
            for (size_t i = first; i < last; ++i) {
                batch.bytes += writer.vehicle(doc, vehicles[order[i]]);
                batch.ends.push_back(batch.bytes.size());
            }
        });
        for (size_t k = 0; k < parts; ++k) {
            size_t begin = 0;
            for (size_t end : batches[k].ends) {
                sink(std::string_view(batches[k].bytes).substr(begin, end - begin));
                begin = end;
            }
        }
    }
}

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
    std::string header = "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>";
    append_escaped(header, *site_name);
    sink(header + "</name>\n    <vehicles>\n      ");
    write_vehicles(order, sink);
    sink("</vehicles>\n  </site>\n</swd>\n\n");
}

}  // namespace wimdesk
