#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <libxml/tree.h>

#include "codec_diagnostics.h"
#include "vehicle_record.h"

// The record reader: the text of one vehicle element into a flat, typed record. A pure function
// of its input; any number of threads may call it at once.
namespace wimdesk {

// Parses one vehicle element (its own document, UTF-8, no declaration needed) and returns its
// flat record; g divides kN into tonnes for the derived keys. Throws Error naming the value that
// could not be read, the unknown element whose key other elements hold, or the start tag of more
// than 1000 attributes; never returns a partial record.
// With stored_texts the record also holds the texts its numbers were read from.
VehicleRecord parse_vehicle_xml(std::string_view vehicle_xml, double g, bool stored_texts = false);

// The entries of one parsed section element, in the order of its children.
VehicleRecord process_wim_children(xmlNodePtr element, double g = 9.81);
VehicleRecord process_lwh_children(xmlNodePtr element);
VehicleRecord process_anpr_children(xmlNodePtr element);
VehicleRecord process_other_children(xmlNodePtr element);
VehicleRecord process_pb_children(xmlNodePtr element);

// Every key the reader gives a known element, in the order of its tables: wim, lwh, anpr,
// other's pb; a derived key just before its source.
struct KnownKey {
    std::string key;
    enum class Shape { value, computed, timestamp, overload_pair, group_overloads } shape;
};
std::vector<KnownKey> known_record_keys();

// Initialises libxml2 and installs an entity loader that refuses every external load. Called by
// every entry point of the reader; a program that parses from several threads calls it once in
// its main thread before they start.
void prepare_xml_parser();

}  // namespace wimdesk
