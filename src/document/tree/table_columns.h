#pragma once
#include <cstddef>
#include <optional>
#include <string>

// The table's columns, one row each: everything that shows, edits or describes a column reads
// this table, so a new column is one more row of it.
namespace wimdesk {

// How a text typed into a cell is read back from the file.
enum class CellReader { time, integer, number, axle_groups, text };

struct TableColumn {
    const char* header;       // the header text, also the cell's name in messages
    const char* tag_path;     // the element of a vehicle the column shows
    int width;                // in pixels
    unsigned ops;             // how the cell is read (wimdesk::OpSet)
    const char* unit;         // the unit the cells show ("t", "m", "km/h"; "" for none)
    bool editable;            // the operator may type into the cells
    const char* name;         // the quantity in words, as the filter panel names it
    const char* description;  // the quantity in full, without its unit
    CellReader reader;
};

size_t table_column_count();
// Throws Error for a column outside the table.
const TableColumn& table_column(int column);
// The column showing that tag path; none for an element no column shows.
std::optional<int> column_of(const std::string& tag_path);
// The unit the table shows the element's values in, "" for none: that of its column, or of the
// columns of its kind for an indexed element no column shows (wim/acws/w[9] is in tonnes).
std::string unit_of(const std::string& tag_path);
// "GVW — gross vehicle weight, t": the header, the quantity in full, the unit.
std::string column_description(const TableColumn& column);
// How many columns show elements under the prefix ("wim/acws/w[": the axle weights).
int columns_under(const std::string& prefix);

}  // namespace wimdesk
