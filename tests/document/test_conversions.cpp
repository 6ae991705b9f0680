#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "error.h"
#include "utilities.h"

namespace wimdesk {

void PrintTo(const FieldValue& v, std::ostream* os)
{
    static const char* const kinds[] = {"none", "Void", "text", "integer", "real", "date-time"};
    *os << kinds[v.index()] << "(" << to_text(v) << ")";
}

namespace {

constexpr OpSet O = OBJECTIFIED, C = CONVERTED, F = FORMATTED;
const OpSet OP_SETS[8] = {0, O, C, O | C, F, O | F, C | F, O | C | F};

const DateTime TS{2021, 5, 3, 12, 34, 56, 500000};
const long long TS_MS = 1620045296500;

struct FamilyCase {
    const char* tag_path;
    const char* stored;
    FieldValue expected[8];  // in the order of OP_SETS
};

using S = std::string;
using L = long long;

// clang-format off
const FamilyCase FAMILY_CASES[] = {
    // A: time
    {"wim/ts", "2021-05-03-12-34-56-5",
     {S("2021-05-03-12-34-56-5"), TS, TS_MS, TS_MS, S("2021-05-03-12-34-56-5"), TS, TS_MS, TS_MS}},
    // B: axle distances; "formatted" wins over "objectified"
    {"wim/ads/d[2]", "3.456", {S("3.456"), 3.456, S("3.456"), 3.456, S("3.46"), S("3.46"), S("3.46"), S("3.46")}},
    // C: weights in kN, tonnes when converted; "objectified" wins over "formatted"
    {"wim/gvw", "98.1",
     {S("98.1"), 98.1, S("9.999999999999998"), 9.999999999999998, S("98.10"), 98.1, S("10.00"), 9.999999999999998}},
    {"wim/acws/w[3]", "98.1",
     {S("98.1"), 98.1, S("9.999999999999998"), 9.999999999999998, S("98.10"), 98.1, S("10.00"), 9.999999999999998}},
    {"wim/acws", " 9.81 ", {S(" 9.81 "), 9.81, S("1.0"), 1.0, S("9.81"), 9.81, S("1.00"), 1.0}},
    // D: speed in m/s, km/h when converted
    {"wim/v", "25", {S("25"), 25.0, S("90.0"), 90.0, S("25.00"), 25.0, S("90.00"), 90.0}},
    // E: plain numbers
    {"wim/T", "-5.5", {S("-5.5"), -5.5, S("-5.5"), -5.5, S("-5.50"), -5.5, S("-5.50"), -5.5}},
    {"wim/rcs", "3", {S("3"), 3.0, S("3"), 3.0, S("3.00"), 3.0, S("3.00"), 3.0}},
    // F: integers
    {"wim/cls", "11", {S("11"), L(11), S("11"), L(11), S("11"), L(11), S("11"), L(11)}},
    {"wim/naxles", "+3", {S("+3"), L(3), S("+3"), L(3), S("+3"), L(3), S("+3"), L(3)}},
    // G: the stored text, whatever the flags; gvw, v, T, rcs, cls match only exactly
    {"wim/lane", "01", {S("01"), S("01"), S("01"), S("01"), S("01"), S("01"), S("01"), S("01")}},
    {"wim/vol/max", "36", {S("36"), S("36"), S("36"), S("36"), S("36"), S("36"), S("36"), S("36")}},
    {"wim/gvw2", "36", {S("36"), S("36"), S("36"), S("36"), S("36"), S("36"), S("36"), S("36")}},
    {"other/pb/note", "é", {S("é"), S("é"), S("é"), S("é"), S("é"), S("é"), S("é"), S("é")}},
};
// clang-format on

TEST(ConversionTable, EveryFamilyUnderEveryOperationSet)
{
    for (const auto& c : FAMILY_CASES) {
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(std::string(c.tag_path) + " ops " + std::to_string(OP_SETS[k]));
            EXPECT_EQ(get_conversion_partial(c.tag_path, OP_SETS[k])(c.stored), c.expected[k]);
        }
    }
}

TEST(ConversionTable, FamiliesAreTestedInOrder)
{
    // A path holding both wim/ads and wim/acws is a distance (B before C).
    EXPECT_EQ(get_conversion_partial("wim/ads/wim/acws", C | F)("98.1"), FieldValue(S("98.10")));
    // Containment for B and C, not for A: a longer time path is plain text.
    EXPECT_EQ(get_conversion_partial("x/wim/ads/d", F)("3.456"), FieldValue(S("3.46")));
    EXPECT_EQ(get_conversion_partial("wim/ts2", C)("2021-05-03-12-34-56-5"), FieldValue(S("2021-05-03-12-34-56-5")));
}

TEST(ConversionTable, UnreadableTextsGiveNoneInsteadOfFailing)
{
    struct Case {
        const char* tag_path;
        OpSet ops;
        const char* stored;
    } cases[] = {
        {"wim/gvw", O, "heavy"},
        {"wim/gvw", C, "heavy"},
        {"wim/gvw", C | F, "12,5"},
        {"wim/ads/d[1]", F, ""},
        {"wim/v", O, "0x1p3"},
        {"wim/T", O, "12.5 C"},
        {"wim/cls", O, "3.0"},
        {"wim/naxles", O | C, "three"},
        {"wim/ts", O, "2021-05-03-12-34-56-1234567"},
        {"wim/ts", C, "yesterday"},
        {"wim/ts", O, "2021-02-30-00-00-00-000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag_path) + " '" + c.stored + "'");
        EXPECT_TRUE(is_none(get_conversion_partial(c.tag_path, c.ops)(c.stored)));
        EXPECT_EQ(get_conversion_partial(c.tag_path, 0)(c.stored), FieldValue(S(c.stored)));
    }
}

TEST(ConversionTable, InfinityAndNanAreNumbers)
{
    EXPECT_EQ(get_conversion_partial("wim/T", O)("inf"), FieldValue(HUGE_VAL));
    FieldValue nan = get_conversion_partial("wim/gvw", O)(" nan ");
    ASSERT_TRUE(std::holds_alternative<double>(nan));
    EXPECT_TRUE(std::isnan(std::get<double>(nan)));
}

TEST(RecordTime, DateAndMilliseconds)
{
    EXPECT_EQ(getWIMDate("2021-05-03-12-34-56-5"), TS);
    EXPECT_EQ(getTimeInMs("2021-05-03-12-34-56-5"), TS_MS);
    // The double arithmetic gives one less than the exact count here.
    EXPECT_EQ(getTimeInMs("1978-08-31-21-42-17-923"), 273447737922);
    EXPECT_EQ(getTimeInMs("1970-01-01-00-00-00-000"), 0);
    for (const char* bad : {"2021-05-03-12-34-56-1234567", "2021-05-03-12-34-56", " 2021-05-03-12-34-56-5", ""}) {
        EXPECT_THROW(getWIMDate(bad), Error) << bad;
        EXPECT_THROW(getTimeInMs(bad), Error) << bad;
    }
}

TEST(DeformatString, TypedValuesBackToStoredUnits)
{
    struct Case {
        std::optional<std::string> value;
        const char* tag_path;
        std::optional<std::string> expected;
    } cases[] = {
        {"10", "wim/acws/w[1]", "98.10000000000001"},
        {"40", "wim/gvw", "392.40000000000003"},
        {"90", "wim/v", "25.0"},
        {"80", "wim/v", "22.22222222222222"},
        {"3", "wim/ads/d[2]", "3.0"},
        {" 2.50 ", "wim/rcs", "2.5"},
        {"36", "wim/vol/max", "10.0"},  // containment: wim/vol holds wim/v
        {"", "wim/gvw", ""},
        {std::nullopt, "wim/gvw", std::nullopt},
        {"heavy", "wim/lane", "heavy"},
        {"2021-05-03", "wim/ts", "2021-05-03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag_path) + " '" + c.value.value_or("(none)") + "'");
        EXPECT_EQ(deformat_string(c.value, c.tag_path), c.expected);
    }
}

TEST(DeformatString, NoNumberWhereOneIsNeededFails)
{
    for (const char* tag_path : {"wim/acws/w[1]", "wim/gvw", "wim/ads/d[1]", "wim/rcs", "wim/v"})
        EXPECT_THROW(deformat_string(std::string("heavy"), tag_path), Error) << tag_path;
}

}  // namespace
}  // namespace wimdesk
