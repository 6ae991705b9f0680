// What each editable element must hold so that the file stays readable.
#include "cell_readers.h"

#include <libxml/tree.h>

#include <memory>
#include <string_view>

#include "document_load.h"
#include "error.h"
#include "number_text.h"
#include "record_time.h"
#include "table_columns.h"
#include "tag_path.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

// The typed value in a message: control characters spelt out, a long text cut.
std::string shown(const std::string& text)
{
    constexpr size_t LIMIT = 40;
    if (text.size() <= LIMIT) return "'" + escape_controls(text) + "'";
    size_t cut = LIMIT;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return "'" + escape_controls(text.substr(0, cut)) + "...'";
}

[[noreturn]] void refuse(const std::string& cell, const std::string& text, const std::string& why,
                         const std::string& rule)
{
    throw Error(cell + " cannot hold " + shown(text) + ": " + why, rule);
}

struct NodeDeleter {
    void operator()(xmlNodePtr node) const { xmlFreeNode(node); }
};

// The axle groups as the next opening reads them, tried on a copy of the vehicle: the same
// reader that equalises the groups refuses what would keep the file from opening.
void check_axle_groups(xmlNodePtr vehicle, const std::string& cell, const std::string& text)
{
    const std::unique_ptr<xmlNode, NodeDeleter> copy(xmlCopyNode(vehicle, 1));
    if (!copy) throw Error("Out of memory while checking " + cell);
    xmlNodePtr axgrps = find_element(copy.get(), "wim/axgrps");
    if (!axgrps) return;  // the edit refuses a vehicle without the element
    set_text(axgrps, text);
    try {
        equalise_group_weights(copy.get());
    } catch (const Error& e) {
        refuse(cell, text, e.what(),
               "the file is opened again only with one hexadecimal digit (1 to F) per axle group, and groups that "
               "count no more axles than the vehicle has weights");
    }
}

}  // namespace

void check_cell_readable(const SWD& swd, long long row, const std::string& tag_path, const std::string& cell,
                         const std::string& text)
{
    xmlNodePtr vehicle = swd.vehicle_at(row);
    if (!vehicle) return;
    size_t length = 0;
    const size_t at = find_unwritable_character(text, &length);
    if (at != std::string::npos)
        refuse(cell, text,
               "it holds a character an XML file cannot hold (" + escape_controls(text.substr(at, length)) + ")",
               "an SWD file holds no control characters other than tab and line breaks; the saved file would not "
               "open again");
    const auto column = column_of(tag_path);
    switch (column ? table_column(*column).reader : CellReader::text) {
    case CellReader::time:
        if (!parse_record_time(text))
            refuse(cell, text, "it is not a record time",
                   "a record time is year-month-day-hour-minute-second-fraction, as 2021-05-03-12-34-56-789; the "
                   "checks, the charts and swdtool read no other text");
        return;
    case CellReader::integer:
        if (!parse_integer(text))
            refuse(cell, text, "it is not a whole number",
                   "lane, class and axle count are whole numbers; swdtool reads no other text there");
        return;
    case CellReader::number:
        if (!parse_number(text))
            refuse(cell, text, "it is not a number",
                   "speed, RCS, weights and distances are decimal numbers in the units the table shows (km/h, t, m)");
        return;
    case CellReader::axle_groups: check_axle_groups(vehicle, cell, text); return;
    case CellReader::text: return;
    }
}

}  // namespace wimdesk
