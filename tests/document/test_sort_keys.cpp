// Typed sort keys: the order of key_less over the field values, in both directions, stable,
// also when the view is sorted in runs on several threads; read again after an edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "scratch_folder.h"
#include "sort_keys.h"
#include "utilities.h"

namespace wimdesk {
namespace {

const std::string DIR = std::string(WIMDESK_FIXTURES) + "/document/";

// Many equal keys, missing and unreadable values, texts, integers, reals and times.
std::string write_file(const std::filesystem::path& folder, size_t count)
{
    std::ostringstream s;
    s << "<?xml version=\"1.0\" ?>\n<swd version=\"1\"><site><name>n</name><vehicles>\n";
    for (size_t i = 0; i < count; ++i) {
        s << "<vehicle><wim><ts>2021-05-0" << 1 + i % 7 << "-1" << i % 10 << "-00-00-00" << i % 3 << "</ts>";
        if (i % 11)
            s << "<gvw>" << (i % 5 == 0 ? std::string("heavy") : std::to_string(int(i * 7919 % 40))) << "</gvw>";
        s << "<cls>" << i % 13 << "</cls><lane>" << (i % 4 ? std::to_string(i % 3) : std::string("0")) << "</lane>";
        s << "<axgrps>1</axgrps><acws><w>1</w></acws></wim><other><pb><note>"
          << (i % 6 ? "" : "n" + std::to_string(i % 9)) << "</note></pb></other></vehicle>\n";
    }
    s << "</vehicles></site></swd>\n";
    const auto path = folder / "keys.swd";
    std::ofstream(path) << s.str();
    return path.string();
}

TEST(SortKeys, TypedKeysOrderAsTheFieldValuesDo)
{
    const ScratchFolder folder("sort_keys");
    SWD doc(write_file(folder.path, 3000), DIR + "vehicle_classes.conf");
    for (const char* column : {"wim/gvw", "wim/ts", "wim/cls", "wim/lane", "other/pb/note", "wim/none"})
        for (bool descending : {false, true}) {
            const std::vector<FieldValue> values = doc.ordering_keys(column);
            std::vector<size_t> expected(values.size());
            for (size_t i = 0; i < expected.size(); ++i) expected[i] = (i * 37) % expected.size();
            std::vector<size_t> start = expected;
            std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
                return descending ? key_less(values[b], values[a]) : key_less(values[a], values[b]);
            });
            const SortKeys keys(doc, column);
            for (size_t grain : {7, 1000, 100000}) {
                SCOPED_TRACE(std::string(column) + (descending ? " descending" : " ascending") + " in runs of " +
                             std::to_string(grain));
                std::vector<size_t> view = start;
                sort_by_keys(view, keys, descending, nullptr, grain);
                EXPECT_EQ(view, expected);
            }
        }
}

TEST(SortKeys, AnEditIsSeenByTheNextSort)
{
    SWD doc(DIR + "rows.swd", DIR + "vehicle_classes.conf");
    doc.sort_by_column("wim/gvw", -1);
    EXPECT_EQ(doc.sorted_indices, (std::vector<size_t>{3, 5, 0, 2, 4, 1}));
    const auto kept = doc.sort_keys("wim/gvw");
    EXPECT_EQ(doc.sort_keys("wim/gvw"), kept);  // read once
    doc.edit_text(1, "wim/gvw", "400");         // row 1 is vehicle 5, the lightest
    EXPECT_NE(doc.sort_keys("wim/gvw"), kept);
    doc.sort_by_column("wim/gvw", -1);  // descending now
    EXPECT_EQ(doc.sorted_indices, (std::vector<size_t>{5, 1, 2, 4, 0, 3}));
}

}  // namespace
}  // namespace wimdesk
