#include <gtest/gtest.h>

#include <cstdio>

#include "error.h"
#include "find.h"
#include "many_vehicles.h"
#include "task_control.h"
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

// A view large enough to be searched in parts: the rows come back in view order, as one pass
// over the rows finds them, with every row counted; a cancelled search says so.
TEST(FindRows, InPartsAsInOnePass)
{
    const size_t count = 45'000;
    const ManyVehicles many("find", count, [](size_t i) {
        char ts[48];
        std::snprintf(ts, sizeof ts, "2021-05-%02zu-%02zu-%02zu-%02zu-000", 1 + i / 86400, i / 3600 % 24, i / 60 % 60,
                      i % 60);
        const std::string plate = i % 7 == 0 ? "<anpr><lp>Ab-" + std::to_string(i % 1000) + "</lp></anpr>" : "";
        const std::string note = i % 11 == 0 ? "ab-" + std::to_string(i % 100) : "";
        return "<wim><ts>" + std::string(ts) + "</ts><naxles>2</naxles><axgrps>11</axgrps><gvw>" +
               std::to_string(i * 7919 % 300) + "</gvw><acws><w>50</w><w>50</w></acws></wim>" + plate +
               "<other><pb><note>" + note + "</note></pb></other>";
    });
    SWD doc(many.file(), many.catalogue());
    doc.sort_by_column("wim/gvw", -1);  // a view order that is not the file's

    auto one_pass = [&](const std::string& needle) {
        Rows rows;
        for (long long row = 0; row < static_cast<long long>(doc.length()); ++row) {
            const auto values = doc.get_text(row, {{"wim/ts", 0}, {"anpr/lp", 0}, {"other/pb/note", 0}});
            auto holds = [&](const FieldValue& v) {
                std::string text = to_text(v), wanted = needle;
                for (auto* s : {&text, &wanted})
                    for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                return text.find(wanted) != std::string::npos;
            };
            if (to_text(values[0]).rfind(needle, 0) == 0 || holds(values[1]) || holds(values[2])) rows.push_back(row);
        }
        return rows;
    };
    for (const char* needle : {"AB-12", "2021-05-01-1", "nowhere"}) {
        SCOPED_TRACE(needle);
        TaskControl control;
        const Rows rows = find_rows(doc, needle, &control);
        EXPECT_EQ(rows, one_pass(needle));
        EXPECT_EQ(control.done.load(), count);
    }
    EXPECT_FALSE(find_rows(doc, "ab-1").empty());

    TaskControl cancelled;
    cancelled.cancel = true;
    EXPECT_THROW(find_rows(doc, "ab-1", &cancelled), Cancelled);
}

}  // namespace
}  // namespace wimdesk
