// The filter panel's limit texts as stored limits.
#include <gtest/gtest.h>

#include "error.h"
#include "filter_limits.h"

namespace wimdesk {
namespace {

using std::nullopt;
using T = std::optional<std::string>;

std::vector<std::string> open_limits() { return std::vector<std::string>(2 * FILTER_PATHS.size()); }

TEST(FilterLimits, TextsInDisplayUnitsBecomeStoredLimits)
{
    std::vector<std::string> texts = open_limits();
    EXPECT_TRUE(filter_limits(texts).empty());

    texts[0] = "2021-05-03";  // time: as typed
    texts[3] = "2";           // lane: upper only, as typed
    texts[6] = "36";          // km/h to m/s
    texts[11] = "10";         // tonnes to kN
    texts.emplace_back("ignored");
    const TagLimits expected = {
        {"wim/ts", {T("2021-05-03"), nullopt}},
        {"wim/lane", {nullopt, T("2")}},
        {"wim/v", {T("10.0"), nullopt}},
        {"wim/gvw", {nullopt, T("98.10000000000001")}},
    };
    EXPECT_EQ(filter_limits(texts), expected);
}

TEST(FilterLimits, Refusals)
{
    try {
        filter_limits(std::vector<std::string>(13));
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "A filter needs 14 limits, not 13");
    }
    std::vector<std::string> texts = open_limits();
    texts[10] = "heavy";
    EXPECT_THROW(filter_limits(texts), Error);
}

}  // namespace
}  // namespace wimdesk
