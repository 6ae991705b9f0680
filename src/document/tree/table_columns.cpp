// The table's 24 columns.
#include "table_columns.h"

#include <iterator>

#include "error.h"
#include "utilities.h"

namespace wimdesk {

namespace {

constexpr unsigned SHOWN = FORMATTED | CONVERTED;
using R = CellReader;

// clang-format off
const TableColumn COLUMNS[] = {
    {"Time", "wim/ts", 150, 0, "", true, "Time",
     "record time as stored (year-month-day-hour-minute-second-milliseconds)", R::time},
    {"Ln", "wim/lane", 40, SHOWN, "", true, "Lane", "lane", R::integer},
    {"Cls", "wim/cls", 60, SHOWN, "", true, "Class", "vehicle class, the catalogue's subclass number", R::integer},
    {"Spd", "wim/v", 60, SHOWN, "km/h", true, "Speed", "speed", R::number},
    {"Ax", "wim/naxles", 40, SHOWN, "", true, "Axles", "number of axles", R::integer},
    {"GRP", "wim/axgrps", 60, SHOWN, "", true, "Axle groups", "axle groups: axles per group, front to back",
     R::axle_groups},
    {"RCS", "wim/rcs", 60, SHOWN, "", true, "RCS", "stored RCS value, as recorded", R::number},
    {"GVW", "wim/gvw", 60, SHOWN, "t", true, "Gross weight", "gross vehicle weight", R::number},
    {"W1", "wim/acws/w[1]", 60, SHOWN, "t", true, "Weight 1", "weight of axle 1", R::number},
    {"W2", "wim/acws/w[2]", 60, SHOWN, "t", true, "Weight 2", "weight of axle 2", R::number},
    {"W3", "wim/acws/w[3]", 60, SHOWN, "t", true, "Weight 3", "weight of axle 3", R::number},
    {"W4", "wim/acws/w[4]", 60, SHOWN, "t", true, "Weight 4", "weight of axle 4", R::number},
    {"W5", "wim/acws/w[5]", 60, SHOWN, "t", true, "Weight 5", "weight of axle 5", R::number},
    {"W6", "wim/acws/w[6]", 60, SHOWN, "t", true, "Weight 6", "weight of axle 6", R::number},
    {"W7", "wim/acws/w[7]", 60, SHOWN, "t", true, "Weight 7", "weight of axle 7", R::number},
    {"W8", "wim/acws/w[8]", 60, SHOWN, "t", true, "Weight 8", "weight of axle 8", R::number},
    {"A1", "wim/ads/d[1]", 60, SHOWN, "m", true, "Distance 1", "distance from axle 1 to axle 2", R::number},
    {"A2", "wim/ads/d[2]", 60, SHOWN, "m", true, "Distance 2", "distance from axle 2 to axle 3", R::number},
    {"A3", "wim/ads/d[3]", 60, SHOWN, "m", true, "Distance 3", "distance from axle 3 to axle 4", R::number},
    {"A4", "wim/ads/d[4]", 60, SHOWN, "m", true, "Distance 4", "distance from axle 4 to axle 5", R::number},
    {"A5", "wim/ads/d[5]", 60, SHOWN, "m", true, "Distance 5", "distance from axle 5 to axle 6", R::number},
    {"A6", "wim/ads/d[6]", 60, SHOWN, "m", true, "Distance 6", "distance from axle 6 to axle 7", R::number},
    {"A7", "wim/ads/d[7]", 60, SHOWN, "m", true, "Distance 7", "distance from axle 7 to axle 8", R::number},
    {"Note", "other/pb/note", 600, SHOWN, "", true, "Note", "the operator's note", R::text},
};
// clang-format on

}  // namespace

size_t table_column_count() { return std::size(COLUMNS); }

const TableColumn& table_column(int column)
{
    if (column < 0 || static_cast<size_t>(column) >= std::size(COLUMNS))
        throw Error("No column " + std::to_string(column));
    return COLUMNS[column];
}

std::optional<int> column_of(const std::string& tag_path)
{
    for (size_t c = 0; c < std::size(COLUMNS); ++c)
        if (tag_path == COLUMNS[c].tag_path) return static_cast<int>(c);
    return std::nullopt;
}

std::string unit_of(const std::string& tag_path)
{
    const std::string family = tag_path.substr(0, tag_path.find('['));
    for (const TableColumn& c : COLUMNS) {
        const std::string path = c.tag_path;
        if (path == tag_path ||
            (family.size() < tag_path.size() && path.compare(0, family.size() + 1, family + "[") == 0))
            return c.unit;
    }
    return {};
}

std::string column_description(const TableColumn& column)
{
    std::string text = std::string(column.header) + " \u2014 " + column.description;
    if (*column.unit) text += std::string(", ") + column.unit;
    return text;
}

int columns_under(const std::string& prefix)
{
    int n = 0;
    for (const TableColumn& c : COLUMNS) n += std::string(c.tag_path).compare(0, prefix.size(), prefix) == 0;
    return n;
}

}  // namespace wimdesk
