// Typed sort keys: the order of key_less over the field values, in both directions, stable,
// also when the view is sorted in runs on several threads; read again after an edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>

#include "error.h"
#include "scratch_folder.h"
#include "sort_key_cache.h"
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
        // Texts that read as numbers only with blanks, signs or exponents, and CDATA.
        const char* const odd[] = {" 12 ", "+3", "1e1", "-0", "inf", "<![CDATA[7]]>", "<!-- c -->8"};
        if (i % 11)
            s << "<gvw>"
              << (i % 5 == 0   ? std::string("heavy")
                  : i % 7 == 0 ? std::string(odd[i / 7 % 7])
                               : std::to_string(int(i * 7919 % 40)))
              << "</gvw>";
        s << "<cls>" << i % 13 << "</cls><lane>" << (i % 4 ? std::to_string(i % 3) : std::string("0")) << "</lane>";
        s << "<axgrps>1</axgrps><acws><w>1</w></acws></wim>";
        if (i % 22 == 0) s << "<wim><gvw>3</gvw></wim>";  // found in the second wim
        s << "<other><pb><note>" << (i % 6 ? "" : "n" + std::to_string(i % 9)) << "</note></pb></other></vehicle>\n";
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

// The table's columns: the keys are read straight from the tree, the expected order from the
// field values of the old reading.
const char* const COLUMNS[] = {
    "wim/ts",       "wim/lane",     "wim/cls",       "wim/v",         "wim/naxles",    "wim/axgrps",
    "wim/rcs",      "wim/gvw",      "wim/acws/w[1]", "wim/acws/w[2]", "wim/acws/w[3]", "wim/acws/w[8]",
    "wim/ads/d[1]", "wim/ads/d[2]", "wim/ads/d[7]",  "other/pb/note", "wim/acws/w",    "wim/T",
};

void expect_order_of_field_values(const SWD& doc)
{
    const size_t n = doc.vehicles.size();
    std::vector<size_t> whole(n), some;
    for (size_t i = 0; i < n; ++i) whole[i] = (i * 7) % n;  // scrambled, unless 7 divides n
    if (std::set<size_t>(whole.begin(), whole.end()).size() != n) std::iota(whole.begin(), whole.end(), size_t(0));
    for (size_t i = n; i-- > 0;)
        if (i % 3 != 1) some.push_back(i);  // a filtered view, in reverse
    for (const char* column : COLUMNS) {
        const std::vector<FieldValue> values = doc.ordering_keys(column);
        const SortKeys keys(doc, column);
        for (const auto* start : {&whole, &some})
            for (bool descending : {false, true}) {
                SCOPED_TRACE(std::string(column) + (descending ? " descending" : " ascending") +
                             (start == &some ? " of a filtered view" : ""));
                std::vector<size_t> expected = *start, view = *start;
                std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
                    return descending ? key_less(values[b], values[a]) : key_less(values[a], values[b]);
                });
                sort_by_keys(view, keys, descending, nullptr, 50);
                EXPECT_EQ(view, expected);
            }
    }
}

TEST(SortKeys, EveryColumnOfTheFixturesAndTheSampleSortsAsItsFieldValues)
{
    for (const auto& entry : std::filesystem::directory_iterator(DIR)) {
        if (entry.path().extension() != ".swd") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::unique_ptr<SWD> doc;
        try {
            doc = std::make_unique<SWD>(entry.path().string(), DIR + "vehicle_classes.conf");
        } catch (const Error&) {
            continue;  // the fixtures of refused files
        }
        expect_order_of_field_values(*doc);
    }
    const std::string sample = std::string(WIMDESK_EXAMPLES) + "/sample.swd";
    const std::string classes = std::string(WIMDESK_EXAMPLES) + "/vehicle_classes.conf";
    for (size_t parts : {1, 6}) {  // in parts, some names are not in the document's dictionary
        SCOPED_TRACE("sample in " + std::to_string(parts) + " parts");
        expect_order_of_field_values(SWD(sample, classes, LoadOptions{parts}));
    }
}

TEST(SortKeys, AnEditIsSeenByTheNextSort)
{
    SWD doc(DIR + "rows.swd", DIR + "vehicle_classes.conf");
    SortKeyCache cache;
    doc.sort_by_column("wim/gvw", -1, &cache);
    EXPECT_EQ(doc.sorted_indices, (std::vector<size_t>{3, 5, 0, 2, 4, 1}));
    const auto kept = cache.keys(doc, "wim/gvw", nullptr);
    EXPECT_EQ(cache.keys(doc, "wim/gvw", nullptr), kept);  // read once
    doc.edit_text(1, "wim/gvw", "400");                    // row 1 is vehicle 5, the lightest
    EXPECT_NE(cache.keys(doc, "wim/gvw", nullptr), kept);
    doc.sort_by_column("wim/gvw", -1, &cache);  // descending now
    EXPECT_EQ(doc.sorted_indices, (std::vector<size_t>{5, 1, 2, 4, 0, 3}));
    // A filter sorts again with the same keys.
    doc.filter_by_column({{"wim/cls", {std::nullopt, std::nullopt}}}, -1, false, &cache);
    EXPECT_EQ(doc.sorted_indices, (std::vector<size_t>{5, 1, 2, 4, 0, 3}));

    // Another document of the same file is never sorted by the keys kept of this one.
    SWD other(DIR + "rows.swd", DIR + "vehicle_classes.conf");
    other.sort_by_column("wim/gvw", -1, &cache);
    EXPECT_EQ(other.sorted_indices, (std::vector<size_t>{3, 5, 0, 2, 4, 1}));
}

}  // namespace
}  // namespace wimdesk
