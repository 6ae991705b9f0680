#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "vehicle_record.h"

// The record writer: flat records back into SWD text. No state; any thread may call these.
namespace wimdesk {

// "&", "<" and ">" as references; nothing else changes. (The record writer itself writes line
// feeds and carriage returns as character references too, so that each record stays one line.)
std::string xml_escape(std::string_view text);

// The content text of a single value: no value empty, text escaped, integers in decimal, Float
// in the %g form, plain doubles as number text, date-times by format_trova_time. Throws Error for
// lists, pairs and raw fragments.
std::string value_text(const RecordValue& value);

// <tag>value</tag>; with no value <tag></tag>, never <tag/>.
std::string xml_element(std::string_view tag, const RecordValue& value);
// <tag><list_tag>item</list_tag>...</tag> for a list of integers, Floats or doubles.
std::string xml_list_element(std::string_view tag, std::string_view list_tag, const RecordValue& value);
// Digits of number (0 or more) in base 2 to 36, most significant first.
std::string to_base(long long number, int base);
// <tag><key>value</key>...</tag> in the map's order.
std::string xml_dict(std::string_view tag, const VehicleRecord& value);
std::string xml_list_dict(std::string_view tag, std::string_view list_tag, const std::vector<VehicleRecord>& value);
// Record timestamp text with milliseconds cut from the microseconds: 2021-05-03-07-04-05-000.
std::string format_trova_time(const DateTime& time);

// The entries of one section, keys with their prefix, in record order.
using SectionEntries = std::vector<const VehicleRecord::Entry*>;

// The section element, or the empty text when there are no entries.
std::string generate_xml_wim(const SectionEntries& entries);
std::string generate_xml_lwh(const SectionEntries& entries);
std::string generate_xml_anpr(const SectionEntries& entries);
std::string generate_xml_other(const SectionEntries& entries);

// One line of SWD: <vehicle>, wim, lwh, anpr, other, the raw fragments of keys without a section
// prefix (children of vehicle that were not sections) in record order, </vehicle>. The derived
// keys are not written; a key without a prefix must hold a raw fragment.
std::string generate_xml_vehicle(const VehicleRecord& vehicle);

}  // namespace wimdesk
