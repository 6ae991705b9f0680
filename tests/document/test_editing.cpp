#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <clocale>
#include <string>

#include "editing_fixture.h"
#include "error.h"

using namespace wimdesk;
using namespace editing_fixture;

namespace {

std::string text(const SWD& swd, long long row, const std::string& tag_path)
{
    return find_text(swd.vehicle_at(row), tag_path).value_or("(none)");
}

}  // namespace

TEST(WeightEdit, SetsTheWholeGroupAndTheGrossWeight)
{
    auto swd = open_fixture();
    const std::string ads = element(*swd, 0, "wim/ads"), axgrps = element(*swd, 0, "wim/axgrps");
    swd->edit_text(0, "wim/acws/w[2]", "10", true);
    EXPECT_EQ(element(*swd, 0, "wim/acws"), "<acws><w>50</w><w>98.10000000000001</w><w>98.10000000000001</w></acws>");
    EXPECT_EQ(text(*swd, 0, "wim/gvw"), "246.20000000000005");  // 50.0 + 98.1... + 98.1..., left to right
    EXPECT_EQ(element(*swd, 0, "wim/ads"), ads);
    EXPECT_EQ(element(*swd, 0, "wim/axgrps"), axgrps);
    EXPECT_EQ(text(*swd, 0, "wim/naxles"), "3");
    EXPECT_EQ(text(*swd, 0, "wim/cls"), "40");

    // Unconverted: the typed text is stored as it is, a group of one sets one weight.
    swd->edit_text(0, "wim/acws/w[1]", "55");
    EXPECT_EQ(element(*swd, 0, "wim/acws"), "<acws><w>55</w><w>98.10000000000001</w><w>98.10000000000001</w></acws>");
    EXPECT_EQ(text(*swd, 0, "wim/gvw"), "251.20000000000005");
}

TEST(DistanceEdit, RewritesAllDistancesAndReclassifies)
{
    auto swd = open_fixture();
    const std::string acws = element(*swd, 0, "wim/acws"), gvw = element(*swd, 0, "wim/gvw");

    swd->edit_text(0, "wim/ads/d[1]", "3.50", true);
    EXPECT_EQ(element(*swd, 0, "wim/ads"), "<ads><d>3.5</d><d>1.3</d></ads>");
    EXPECT_EQ(text(*swd, 0, "wim/cls"), "40");
    EXPECT_EQ(element(*swd, 0, "wim/axconfig"), "<axconfig>H3</axconfig>");
    EXPECT_EQ(text(*swd, 0, "wim/axgrps"), "12");

    // No class has 3.5, 3.0: the catalogue's own unclassified number, no code, new groups.
    swd->edit_text(0, "wim/ads/d[2]", "3");
    EXPECT_EQ(element(*swd, 0, "wim/ads"), "<ads><d>3.5</d><d>3.0</d></ads>");
    EXPECT_EQ(text(*swd, 0, "wim/cls"), "99");
    EXPECT_EQ(element(*swd, 0, "wim/axconfig"), "<axconfig/>");
    EXPECT_EQ(text(*swd, 0, "wim/axgrps"), "111");

    EXPECT_EQ(element(*swd, 0, "wim/acws"), acws);
    EXPECT_EQ(element(*swd, 0, "wim/gvw"), gvw);
    EXPECT_EQ(text(*swd, 0, "wim/naxles"), "3");
}

TEST(DistanceEdit, KeepsTheElementsAndTheLayoutBetweenThem)
{
    auto swd = open_fixture();
    swd->edit_text(1, "wim/ads/d[1]", "3.0", true);
    EXPECT_EQ(element(*swd, 1, "wim/ads"), "<ads> <d>3.0</d> <d>3.5</d> </ads>");
    // A distance far below the catalogue's minimum is taken: no minimum applies to a cell edit.
    swd->edit_text(1, "wim/ads/d[2]", "0.1", true);
    EXPECT_EQ(element(*swd, 1, "wim/ads"), "<ads> <d>3.0</d> <d>0.1</d> </ads>");
}

TEST(OtherEdit, StoresTheValue)
{
    struct Case {
        std::string tag_path, value;
        bool converted;
        std::string stored;
    } cases[] = {
        {"wim/v", "90", true, "<v>25.0</v>"},
        {"wim/gvw", "20", true, "<gvw>196.20000000000002</gvw>"},
        {"wim/rcs", "3", true, "<rcs>3.0</rcs>"},
        {"wim/ts", "yesterday", true, "<ts>yesterday</ts>"},
        {"wim/cls", "no class", true, "<cls>no class</cls>"},
        {"wim/axgrps", "9", false, "<axgrps>9</axgrps>"},
        {"other/pb/note", "a<b", true, "<note>a&lt;b</note>"},
        {"other/pb/note", "", true, "<note></note>"},
        {"wim/gvw", "", true, "<gvw></gvw>"},
        {"wim/v", "", false, "<v></v>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag_path + " = '" + c.value + "'");
        auto swd = open_fixture();
        const std::string acws = element(*swd, 0, "wim/acws");
        swd->edit_text(0, c.tag_path, c.value, c.converted);
        EXPECT_EQ(element(*swd, 0, c.tag_path), c.stored);
        EXPECT_EQ(element(*swd, 0, "wim/acws"), acws);
    }
}

TEST(OtherEdit, AnUnreadableTimeReadsAsNone)
{
    auto swd = open_fixture();
    swd->edit_text(0, "wim/ts", "2021-05-03", true);
    EXPECT_TRUE(is_none(swd->get_text(0, {"wim/ts", OBJECTIFIED})));
    EXPECT_EQ(text(*swd, 0, "wim/ts"), "2021-05-03");
}

TEST(EditFailure, LeavesTheDocumentAsItWas)
{
    struct Case {
        const char* name;
        long long row;
        std::string tag_path, value;
        bool converted;
        Tamper tamper;
    } cases[] = {
        {"row -1", -1, "wim/v", "90", true, nullptr},
        {"row past the end", 7, "wim/v", "90", true, nullptr},
        {"weight no number", 0, "wim/acws/w[2]", "ten", true, nullptr},
        {"weight empty, converted", 0, "wim/acws/w[2]", "", true, nullptr},
        {"weight empty", 0, "wim/acws/w[2]", "", false, nullptr},
        {"weight inf, converted", 0, "wim/acws/w[2]", "inf", true, nullptr},
        {"weight -inf", 0, "wim/acws/w[2]", "-inf", false, nullptr},
        {"weight nan", 0, "wim/acws/w[1]", "nan", false, nullptr},
        {"weight NaN, converted", 0, "wim/acws/w[1]", "NaN", true, nullptr},
        {"distance no number", 0, "wim/ads/d[1]", "far", true, nullptr},
        {"distance empty", 0, "wim/ads/d[1]", "", true, nullptr},
        {"distance inf, converted", 0, "wim/ads/d[1]", "inf", true, nullptr},
        {"distance nan", 0, "wim/ads/d[2]", "nan", false, nullptr},
        {"distance -INF, converted", 0, "wim/ads/d[2]", "-INF", true, nullptr},
        {"gross weight no number", 0, "wim/gvw", "heavy", true, nullptr},
        {"gross weight inf, converted", 0, "wim/gvw", "inf", true, nullptr},
        {"gross weight nan, converted", 0, "wim/gvw", "nan", true, nullptr},
        {"speed no number", 0, "wim/v", "fast", true, nullptr},
        {"rcs no number", 0, "wim/rcs", "x", true, nullptr},
        {"axle groups no digits", 2, "wim/acws/w[1]", "10", true, store("wim/axgrps", "a+")},
        {"W5 of three axles", 0, "wim/acws/w[5]", "10", true, nullptr},
        {"W0", 0, "wim/acws/w[0]", "10", true, nullptr},
        {"weight without position", 0, "wim/acws/w", "10", true, nullptr},
        {"no axle group string", 0, "wim/acws/w[1]", "10", true, store("wim/axgrps", std::nullopt)},
        {"group axle without weight", 0, "wim/acws/w[2]", "10", true, store("wim/axgrps", "13")},
        {"other weight no number", 0, "wim/acws/w[1]", "10", true, store("wim/acws/w[3]", "x")},
        {"no gross weight element", 0, "wim/acws/w[1]", "10", true, unlink_element("wim/gvw")},
        {"distance 3 of two", 0, "wim/ads/d[3]", "2", true, nullptr},
        {"distance 0", 0, "wim/ads/d[0]", "2", true, nullptr},
        {"distance without text", 0, "wim/ads/d[1]", "2", true, store("wim/ads/d[2]", std::nullopt)},
        {"distance text no number", 0, "wim/ads/d[1]", "2", true, store("wim/ads/d[2]", "1,3")},
        {"no cls", 0, "wim/ads/d[1]", "2", true, unlink_element("wim/cls")},
        {"no axconfig", 0, "wim/ads/d[1]", "2", true, unlink_element("wim/axconfig")},
        {"no axgrps", 0, "wim/ads/d[1]", "2", true, unlink_element("wim/axgrps")},
        {"note without element", 3, "other/pb/note", "hello", true, nullptr},
        {"unknown element", 0, "wim/nothing", "1", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto swd = open_fixture();
        if (c.tamper) c.tamper(swd->vehicle_at(c.row));
        const Snapshot before = snapshot(*swd, c.row);
        EXPECT_THROW(swd->edit_text(c.row, c.tag_path, c.value, c.converted), Error);
        EXPECT_TRUE(snapshot(*swd, c.row) == before);
    }
}

TEST(LightClassify, ClassCodeCategoryAndGroups)
{
    auto swd = open_fixture();
    const std::vector<double> ten(9, 1.2), sixteen(15, 1.2);
    std::vector<double> single_then_fifteen(14, 1.2);
    single_then_fifteen.insert(single_then_fifteen.begin(), 3.0);
    struct Case {
        std::vector<double> distances;
        long long subclass;
        std::optional<std::string> code;
        std::optional<long long> category;
        std::string groups;
    } cases[] = {
        {{3.0, 1.3}, 40, "H3", 4, "12"},
        {{1.3}, 30, std::nullopt, 3, "2"},  // matched, but the class has no code
        {{3.0}, 10, "C2", 1, "11"},
        {{3.2, 1.3, 1.75, 6.1, 1.31}, 99, std::nullopt, std::nullopt, "132"},
        {{}, 99, std::nullopt, std::nullopt, "1"},
        // A group's size is one hexadecimal digit, as opening reads it: ten is A, not 10.
        {ten, 99, std::nullopt, std::nullopt, "A"},
        {single_then_fifteen, 99, std::nullopt, std::nullopt, "1F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups);
        LightClass light = swd->light_d_classify(c.distances);
        EXPECT_EQ(light.subclass, c.subclass);
        EXPECT_EQ(light.axle_configuration, c.code);
        EXPECT_EQ(light.category, c.category);
        EXPECT_EQ(light.axle_groups, c.groups);
    }

    // Sixteen axles in one group: no digit holds them. The reason names the axles.
    try {
        swd->light_d_classify(sixteen, "Axle too close");
        ADD_FAILURE() << "sixteen axles in one group were classified";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Axle too close");
        EXPECT_NE(e.detail().find("axles 1 to 16 would form one axle group of 16 axles"), std::string::npos)
            << e.detail();
    }
}

TEST(Edit, NumberTextIgnoresTheLocale)
{
    // Operators run German or French locales; the decimal point must stay a point.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
    auto swd = open_fixture();
    swd->edit_text(0, "wim/acws/w[2]", "10.5", true);
    swd->edit_text(0, "wim/ads/d[1]", "3.25", true);
    swd->add_axle(0, 6.5);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(element(*swd, 0, "wim/acws"),
              "<acws><w>50.0</w><w>103.00500000000001</w><w>103.00500000000001</w><w>98.1</w></acws>");
    EXPECT_EQ(element(*swd, 0, "wim/ads"), "<ads><d>3.25</d><d>1.2999999999999998</d><d>1.9500000000000002</d></ads>");
    EXPECT_EQ(text(*swd, 0, "wim/gvw"), "354.11");
}
