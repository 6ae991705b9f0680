#pragma once
#include <string>
#include <vector>

#include "vehicle_record.h"

// The flat records as a table for swdtool export: columns and cell texts.
namespace wimdesk {

// One column of the table: a record key, and for vol and aol the field of it; for a date-time
// also its ISO 8601 form.
struct ExportColumn {
    std::string key;
    enum class Field { whole, max, over, list, iso } field = Field::whole;
    std::string name() const;
};

// Columns in the order in which their keys first appear over all records; vol gives _max and
// _over, aol gives _list, _max and _over, a date-time is followed by its __iso column.
std::vector<ExportColumn> export_columns(const std::vector<VehicleRecord>& records);

// A CSV field's text (unquoted) or a JSON value, for the value of the column's key; no value
// gives the empty text or null, as a missing key does.
std::string csv_cell(const RecordValue& value, const ExportColumn& column);
std::string json_cell(const RecordValue& value, const ExportColumn& column);

// RFC 4180: quoted when it holds a comma, a quote, CR or LF; quotes doubled.
std::string csv_quote(const std::string& field);

}  // namespace wimdesk
