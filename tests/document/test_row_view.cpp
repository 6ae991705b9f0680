#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "error.h"
#include "scratch_folder.h"
#include "tag_path.h"
#include "utilities.h"

namespace wimdesk {
namespace {

const std::string DIR = std::string(WIMDESK_FIXTURES) + "/document/";

using View = std::vector<size_t>;
using std::nullopt;
using T = std::optional<std::string>;

// rows.swd, by vehicle index:
//   lane  cls  v     gvw   ts
// 0 1     10   20    100   10:00
// 1 10    40   -     300   11:00
// 2 9     40   30    200   09:00
// 3 2     10   20    -     12:00
// 4 3     9    fast  200   08:00
// 5 1     10   10    50    13:00
class RowView : public testing::Test {
protected:
    SWD doc{DIR + "rows.swd", DIR + "vehicle_classes.conf"};
};

TEST_F(RowView, RepeatedSortsAlternateAndKeepEqualAndMissingKeysInOrder)
{
    doc.sort_by_column("wim/v", -1);
    EXPECT_EQ(doc.sorted_indices, (View{1, 4, 5, 0, 3, 2}));  // missing first, equal 20s as before
    EXPECT_FALSE(doc.reverse_sort);
    doc.sort_by_column("wim/v", -1);
    EXPECT_EQ(doc.sorted_indices, (View{2, 0, 3, 5, 1, 4}));  // missing last, neither pair reversed
    EXPECT_TRUE(doc.reverse_sort);
    doc.sort_by_column("wim/v", -1);
    EXPECT_EQ(doc.sorted_indices, (View{1, 4, 5, 0, 3, 2}));
    EXPECT_FALSE(doc.reverse_sort);
    EXPECT_EQ(doc.sorted_column, T("wim/v"));

    // Another column sorts ascending again; classes compare as integers (9 before 10 and 40).
    doc.sort_by_column("wim/cls", -1);
    EXPECT_EQ(doc.sorted_indices, (View{4, 5, 0, 3, 1, 2}));
    EXPECT_FALSE(doc.reverse_sort);
}

TEST_F(RowView, LanesAndTimesSortByTheirKind)
{
    doc.sort_by_column("wim/lane", -1);
    EXPECT_EQ(doc.sorted_indices, (View{0, 5, 1, 3, 4, 2}));  // text: 1, 1, 10, 2, 3, 9
    doc.sort_by_column("wim/ts", -1);
    EXPECT_EQ(doc.sorted_indices, (View{4, 2, 0, 1, 3, 5}));
}

TEST_F(RowView, SortReturnsTheSelectedVehiclesNewRow)
{
    EXPECT_EQ(doc.sort_by_column("wim/v", 3), 4);  // vehicle 3 moves from row 3 to row 4
    EXPECT_EQ(doc.get_text(4, {"wim/ts", 0}), FieldValue(std::string("2021-05-03-12-00-00-000")));
    EXPECT_EQ(doc.sort_by_column("wim/v", -1), 0);
    EXPECT_EQ(doc.sort_by_column("wim/v", 6), 0);
}

TEST_F(RowView, FilterLimitsAreInclusiveAndAbsentOrUnreadableValuesPass)
{
    // Lanes compare as text: 10 lies between 1 and 2, 3 and 9 do not.
    EXPECT_EQ(doc.filter_by_column({{"wim/lane", {T("1"), T("2")}}}, -1, false), nullopt);
    EXPECT_EQ(doc.sorted_indices, (View{0, 1, 3, 5}));

    // Vehicle 3 has no gross weight element and stays.
    doc.filter_by_column({{"wim/gvw", {T("150"), nullopt}}}, -1, false);
    EXPECT_EQ(doc.sorted_indices, (View{1, 2, 3, 4}));

    // Both limits equal 20: the two 20s stay, so do the missing speed and "fast".
    doc.filter_by_column({{"wim/v", {T("20"), T("20.0")}}}, -1, false);
    EXPECT_EQ(doc.sorted_indices, (View{0, 1, 3, 4}));

    // Every tag path must pass.
    doc.filter_by_column({{"wim/lane", {T("1"), T("2")}}, {"wim/cls", {nullopt, T("10")}}}, -1, false);
    EXPECT_EQ(doc.sorted_indices, (View{0, 3, 5}));

    doc.filter_by_column({}, -1, false);
    EXPECT_EQ(doc.sorted_indices, (View{0, 1, 2, 3, 4, 5}));
}

TEST_F(RowView, UnreadableLimitsLeaveTheirSideUnapplied)
{
    // An unreadable lower limit ends the test of its tag path: the upper limit is not applied.
    doc.filter_by_column({{"wim/ts", {T("yesterday"), T("2021-05-03-09-30-00-000")}}}, -1, false);
    EXPECT_EQ(doc.sorted_indices, (View{0, 1, 2, 3, 4, 5}));
    // A readable lower limit still applies when the upper one is unreadable.
    doc.filter_by_column({{"wim/ts", {T("2021-05-03-09-30-00-000"), T("later")}}}, -1, false);
    EXPECT_EQ(doc.sorted_indices, (View{0, 1, 3, 5}));
    // The next tag path is still tested.
    doc.filter_by_column({{"wim/ts", {T("yesterday"), nullopt}}, {"wim/cls", {T("40"), nullopt}}}, -1, false);
    EXPECT_EQ(doc.sorted_indices, (View{1, 2}));
}

TEST_F(RowView, ReverseFilterShowsExactlyTheHiddenVehicles)
{
    doc.filter_by_column({{"wim/lane", {T("1"), T("2")}}}, -1, true);
    EXPECT_EQ(doc.sorted_indices, (View{2, 4}));
    doc.filter_by_column({}, -1, true);
    EXPECT_TRUE(doc.sorted_indices.empty());
}

TEST_F(RowView, FilterReturnsTheSelectedVehiclesRowOrNone)
{
    doc.sort_by_column("wim/ts", -1);                                                // rows: 4, 2, 0, 1, 3, 5
    EXPECT_EQ(doc.filter_by_column({{"wim/lane", {T("1"), T("2")}}}, 3, false), 1);  // vehicle 1
    EXPECT_EQ(doc.sorted_indices, (View{0, 1, 3, 5}));
    // The selected vehicle (row 0: vehicle 0, lane 1) is filtered out.
    EXPECT_EQ(doc.filter_by_column({{"wim/lane", {T("2"), nullopt}}}, 0, false), nullopt);
    EXPECT_EQ(doc.filter_by_column({}, -1, false), nullopt);
    EXPECT_EQ(doc.filter_by_column({}, 6, false), nullopt);
}

TEST_F(RowView, FilterSortsAgainInTheHeldDirection)
{
    doc.sort_by_column("wim/ts", -1);   // 4, 2, 0, 1, 3, 5
    doc.sort_by_column("wim/gvw", -1);  // ascending: 3, 5, 0, 4, 2, 1 (4 before 2 as in the view)
    doc.sort_by_column("wim/gvw", -1);  // descending: 1, 4, 2, 0, 5, 3
    EXPECT_EQ(doc.sorted_indices, (View{1, 4, 2, 0, 5, 3}));

    // The filter starts again from document order, so the equal 200s come back as 2, 4.
    doc.filter_by_column({{"wim/cls", {T("9"), T("40")}}}, -1, false);
    EXPECT_EQ(doc.sorted_indices, (View{1, 2, 4, 0, 5, 3}));
    EXPECT_TRUE(doc.reverse_sort);
    EXPECT_EQ(doc.sorted_column, T("wim/gvw"));

    doc.filter_by_column({{"wim/lane", {T("1"), T("2")}}}, -1, true);
    EXPECT_EQ(doc.sorted_indices, (View{2, 4}));
    // The next sort by the same column turns the direction.
    doc.sort_by_column("wim/gvw", -1);
    EXPECT_FALSE(doc.reverse_sort);
}

TEST_F(RowView, AReorderingShowsTheOldViewUntilItIsShown)
{
    doc.filter_by_column({{"wim/lane", {T("1"), T("2")}}}, -1, false);  // 0, 1, 3, 5
    ViewChange change = doc.reorder_view([](SWD& d) { return d.filter_by_column({}, 1, false).value_or(0); });
    EXPECT_EQ(change.before, (View{0, 1, 3, 5}));
    EXPECT_EQ(change.after, (View{0, 1, 2, 3, 4, 5}));  // the view grows
    EXPECT_EQ(change.selected_row, 1);
    EXPECT_EQ(doc.sorted_indices, change.before);
    doc.show_view(std::move(change));
    EXPECT_EQ(doc.sorted_indices, (View{0, 1, 2, 3, 4, 5}));

    change = doc.reorder_view([](SWD& d) { return d.sort_by_column("wim/v", 3); });
    EXPECT_EQ(change.after, (View{1, 4, 5, 0, 3, 2}));
    EXPECT_EQ(change.selected_row, 4);
    EXPECT_EQ(doc.sorted_column, T("wim/v"));  // the sort itself is done, only not yet shown
    doc.show_view(std::move(change));
    EXPECT_EQ(doc.sorted_indices, (View{1, 4, 5, 0, 3, 2}));
}

TEST_F(RowView, AFailedReorderingLeavesTheView)
{
    doc.sort_by_column("wim/ts", -1);
    const View shown = doc.sorted_indices;
    EXPECT_THROW(doc.reorder_view([](SWD& d) -> long long {
        d.sort_by_column("wim/v", -1);
        throw Error("stopped");
    }),
                 Error);
    EXPECT_EQ(doc.sorted_indices, shown);
}

// The filter reads its tag paths a block of vehicles at a time; the view is the one of testing
// each vehicle's texts one after the other, also across blocks.
TEST(RowViewBlocks, FilterKeepsWhatTestingEachVehicleKeeps)
{
    const ScratchFolder folder("row_view");
    std::ostringstream s;
    s << "<swd><site><name>s</name><vehicles>\n";
    for (int i = 0; i < 9000; ++i) {
        s << "<vehicle><wim><lane>" << i % 12 << "</lane>";
        if (i % 13) s << "<gvw>" << (i % 17 ? std::to_string(i % 400) : std::string("x")) << "</gvw>";
        s << "<cls>" << i % 7 << "</cls><axgrps>1</axgrps><acws><w>" << i % 50 << "</w></acws></wim></vehicle>\n";
    }
    s << "</vehicles></site></swd>\n";
    const std::string path = folder.file("blocks.swd");
    std::ofstream(path) << s.str();
    SWD doc(path, DIR + "vehicle_classes.conf");

    const TagLimits cases[] = {
        {{"wim/gvw", {T("100"), T("300")}}},
        {{"wim/gvw", {T("100"), nullopt}}, {"wim/lane", {T("1"), T("3")}}, {"wim/cls", {nullopt, T("4")}}},
        {{"wim/acws/w[1]", {T("10"), T("20")}}, {"wim/gvw", {T("x"), T("50")}}},
    };
    for (const TagLimits& limits : cases)
        for (bool reverse : {false, true}) {
            View expected;
            for (size_t i = 0; i < doc.vehicles.size(); ++i) {
                bool keep = true;
                for (const auto& [tag_path, pair] : limits) {
                    const Conversion conversion = get_conversion_partial(tag_path, OBJECTIFIED);
                    const auto text = find_text(doc.vehicles[i], tag_path);
                    if (!text) continue;
                    const FieldValue value = conversion(*text);
                    if (is_none(value)) continue;
                    const FieldValue lower = pair.first ? conversion(*pair.first) : FieldValue{};
                    if (pair.first && is_none(lower)) continue;
                    if (pair.first && key_less(value, lower)) keep = false;
                    const FieldValue upper = pair.second ? conversion(*pair.second) : FieldValue{};
                    if (keep && pair.second && !is_none(upper) && key_less(upper, value)) keep = false;
                    if (!keep) break;
                }
                if (keep != reverse) expected.push_back(i);
            }
            doc.filter_by_column(limits, -1, reverse);
            EXPECT_EQ(doc.sorted_indices, expected) << limits.size() << " tag paths" << (reverse ? ", reversed" : "");
        }
}

}  // namespace
}  // namespace wimdesk
