#include <gtest/gtest.h>

#include "find.h"
#include "utilities.h"

namespace wimdesk {
namespace {

const std::string DIR = std::string(WIMDESK_FIXTURES) + "/document/";
using Rows = std::vector<long long>;

// find.swd: 0 plate BFX-718TT; 1 a note that quotes a date; 2 plate CX-168MG; 3 neither.
TEST(FindRows, TimePrefixPlateOrNoteInViewOrder)
{
    SWD doc{DIR + "find.swd", DIR + "vehicle_classes.conf"};
    const struct {
        const char* needle;
        Rows rows;
    } cases[] = {
        {"2021-05-03", {0, 1, 2}},  // a time prefix, and the note that quotes it
        {"2021-05-04-1", {1, 3}},
        {"05-04", {}},  // inside a time but no prefix of it
        {"bfx", {0}},   // plates in either case
        {"168", {2}},
        {"AXLE 3", {1}},
        {"", {}},
        {"nowhere", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.needle);
        EXPECT_EQ(find_rows(doc, c.needle), c.rows);
    }

    // In view order: after a descending sort by time the matches come in that order.
    doc.sort_by_column("wim/ts", -1);
    doc.sort_by_column("wim/ts", -1);
    const Rows sorted = find_rows(doc, "2021-05-03");
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(to_text(doc.get_text(sorted.front(), {"wim/ts", 0})), "2021-05-04-10-05-00-000");
}

}  // namespace
}  // namespace wimdesk
