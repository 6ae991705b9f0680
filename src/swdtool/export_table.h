#pragma once
#include <string>
#include <vector>

#include "vehicle_record.h"

// The flat records as a table for swdtool export: the fixed columns and their cell texts.
namespace wimdesk {

// One column of the table: a record key, and for vol and aol the field of it; for a date-time
// also its ISO 8601 form.
struct ExportColumn {
    std::string key;
    enum class Field { whole, max, over, list, iso } field = Field::whole;
    std::string name() const;
};

// The record's columns, the same for every file (docs/swdtool.md, "The table"): every key the
// codec knows, in its order; vol gives _max and _over, aol gives _list, _max and _over, a
// date-time is followed by its __iso column. The identity columns stand before them and
// `extra` after them.
const std::vector<ExportColumn>& export_columns();

// `part` is empty but for the records of a vehicle divided in the window: their position is that
// of the vehicle divided, and part counts them 1, 2, ... in file order.
constexpr const char* IDENTITY_COLUMNS[] = {"site", "source_file", "position", "part"};
constexpr const char* EXTRA_COLUMN = "extra";

// A CSV field's text (unquoted) or a JSON value, for the value of the column's key in the
// record; the texts the record stored for it are written as they stand. No value gives the
// empty text or null, as a missing key does.
std::string csv_cell(const VehicleRecord& record, const RecordValue& value, const ExportColumn& column);
std::string json_cell(const VehicleRecord& record, const RecordValue& value, const ExportColumn& column);

// The entries of the record outside the columns, as the text of one JSON object (key: value,
// an unknown element's XML as a string); empty when there are none.
std::string extra_cell(const VehicleRecord& record);

// Whether the text is a number as JSON writes it (no blanks, no sign +, no inf).
bool is_json_number(const std::string& text);

// RFC 4180: quoted when it holds a comma, a quote, CR or LF; quotes doubled.
std::string csv_quote(const std::string& field);

}  // namespace wimdesk
