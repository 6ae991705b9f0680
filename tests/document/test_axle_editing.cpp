#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "editing_fixture.h"
#include "error.h"

using namespace wimdesk;
using namespace editing_fixture;

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// Rows of the fixture, in document order.
enum Row : long long { THREE_AXLES = 0, TWO_AXLES = 3, FOUR_AXLES = 4, FIVE_AXLES = 5, LAST = 6 };

// The values every axle edit rewrites, as stored.
struct Axles {
    std::string ads, acws, naxles, gvw, cls, axconfig, axgrps;
};

void expect_axles(const SWD& swd, long long row, const Axles& a)
{
    EXPECT_EQ(element(swd, row, "wim/ads"), a.ads);
    EXPECT_EQ(element(swd, row, "wim/acws"), a.acws);
    EXPECT_EQ(element(swd, row, "wim/naxles"), "<naxles>" + a.naxles + "</naxles>");
    EXPECT_EQ(element(swd, row, "wim/gvw"), "<gvw>" + a.gvw + "</gvw>");
    EXPECT_EQ(element(swd, row, "wim/cls"), "<cls>" + a.cls + "</cls>");
    EXPECT_EQ(element(swd, row, "wim/axconfig"), a.axconfig);
    EXPECT_EQ(element(swd, row, "wim/axgrps"), "<axgrps>" + a.axgrps + "</axgrps>");
}

}  // namespace

TEST(DeleteAxle, RewritesListsCountWeightAndClass)
{
    struct Case {
        long long axle;
        Axles after;
    } cases[] = {
        {0,
         {"<ads><d>1.3</d><d>5.0</d></ads>", "<acws><w>80.0</w><w>80.0</w><w>100.0</w></acws>", "3", "260.0", "99",
          "<axconfig/>", "21"}},
        {1,
         {"<ads><d>4.3</d><d>5.0</d></ads>", "<acws><w>60.0</w><w>80.0</w><w>100.0</w></acws>", "3", "240.0", "99",
          "<axconfig/>", "111"}},
        {3,
         {"<ads><d>3.0</d><d>1.3</d></ads>", "<acws><w>60.0</w><w>80.0</w><w>80.0</w></acws>", "3", "220.0", "40",
          "<axconfig>H3</axconfig>", "12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("axle " + std::to_string(c.axle));
        auto swd = open_fixture();
        swd->delete_axle(FOUR_AXLES, c.axle);
        expect_axles(*swd, FOUR_AXLES, c.after);
    }
}

TEST(SplitAxle, KeepsTheGrossWeightAndReclassifies)
{
    auto swd = open_fixture();
    swd->split_axle(THREE_AXLES, 0);
    expect_axles(*swd, THREE_AXLES,
                 {"<ads><d>1.35</d><d>2.325</d><d>1.3</d></ads>",
                  "<acws><w>25.0</w><w>25.0</w><w>60.0</w><w>60.0</w></acws>", "4", "170.0", "70",
                  "<axconfig>H4</axconfig>", "22"});
}

TEST(AddAxle, InsertsTenTonnesWhereTheAxleStands)
{
    struct Case {
        double at;
        Axles after;
    } cases[] = {
        {6.0,
         {"<ads><d>3.0</d><d>1.2999999999999998</d><d>1.7000000000000002</d></ads>",
          "<acws><w>50.0</w><w>60.0</w><w>60.0</w><w>98.1</w></acws>", "4", "268.1", "99", "<axconfig/>", "13"}},
        {2.0,
         {"<ads><d>2.0</d><d>1.0</d><d>1.2999999999999998</d></ads>",
          "<acws><w>50.0</w><w>98.1</w><w>60.0</w><w>60.0</w></acws>", "4", "268.1", "99", "<axconfig/>", "13"}},
        {-1.0,
         {"<ads><d>1.0</d><d>3.0</d><d>1.2999999999999998</d></ads>",
          "<acws><w>98.1</w><w>50.0</w><w>60.0</w><w>60.0</w></acws>", "4", "268.1", "99", "<axconfig/>", "22"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        auto swd = open_fixture();
        swd->add_axle(THREE_AXLES, c.at);
        expect_axles(*swd, THREE_AXLES, c.after);
    }
}

TEST(DivideVehicle, RearPartIsAppendedLastAndShownInTheNextRow)
{
    struct Case {
        double at;
        Axles front, rear;
    } cases[] = {
        {7.0,
         {"<ads><d>3.0</d><d>1.3</d></ads>", "<acws><w>60.0</w><w>80.0</w><w>80.0</w></acws>", "3", "220.0", "40",
          "<axconfig>H3</axconfig>", "12"},
         {"<ads><d>1.3</d></ads>", "<acws><w>90.0</w><w>90.0</w></acws>", "2", "180.0", "30", "<axconfig/>", "2"}},
        {4.0,
         {"<ads><d>3.0</d></ads>", "<acws><w>60.0</w><w>80.0</w></acws>", "2", "140.0", "10", "<axconfig>C2</axconfig>",
          "11"},
         {"<ads><d>5.0</d><d>1.3</d></ads>", "<acws><w>80.0</w><w>90.0</w><w>90.0</w></acws>", "3", "260.0", "40",
          "<axconfig>H3</axconfig>", "12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        auto swd = open_fixture();
        xmlNodePtr divided = swd->vehicle_at(FIVE_AXLES);
        xmlNodePtr last = swd->vehicle_at(LAST);
        const std::string tail = dump(divided->next);

        swd->check_divide_vehicle(FIVE_AXLES, c.at);
        swd->divide_vehicle(FIVE_AXLES, c.at);

        ASSERT_EQ(swd->vehicles.size(), 8u);
        EXPECT_EQ(swd->sorted_indices, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 7, 6}));
        EXPECT_EQ(swd->vehicle_at(FIVE_AXLES), divided);
        EXPECT_EQ(swd->vehicle_at(LAST + 1), last);
        xmlNodePtr rear = swd->vehicles[7];
        EXPECT_EQ(swd->vehicle_at(FIVE_AXLES + 1), rear);
        EXPECT_EQ(rear->parent, divided->parent);
        EXPECT_EQ(dump(rear->next), tail);  // the copy brings its trailing whitespace
        EXPECT_EQ(rear->next->next, nullptr);

        expect_axles(*swd, FIVE_AXLES, c.front);
        expect_axles(*swd, FIVE_AXLES + 1, c.rear);
        for (const char* kept : {"wim/ts", "wim/lane", "wim/v", "lwh", "anpr", "other"})
            EXPECT_EQ(element(*swd, FIVE_AXLES + 1, kept), element(*swd, FIVE_AXLES, kept)) << kept;
        EXPECT_EQ(swd->get_text(FIVE_AXLES + 1, {"wim/naxles", OBJECTIFIED}), FieldValue(2LL + (c.at < 5.0)));
    }
}

TEST(DivideVehicle, TheRearRowFollowsTheFrontWhateverTheView)
{
    auto swd = open_fixture();
    swd->sorted_indices = {6, 5, 3};  // a sorted and filtered view
    swd->divide_vehicle(1, 7.0);
    EXPECT_EQ(swd->sorted_indices, (std::vector<size_t>{6, 5, 7, 3}));
    EXPECT_EQ(swd->length(), 4u);
}

TEST(DivideVehicle, NeedsNoAxleCountElement)
{
    auto swd = open_fixture();
    unlink_element("wim/naxles")(swd->vehicle_at(FIVE_AXLES));
    swd->divide_vehicle(FIVE_AXLES, 7.0);
    EXPECT_EQ(find_element(swd->vehicle_at(FIVE_AXLES + 1), "wim/naxles"), nullptr);
    EXPECT_EQ(element(*swd, FIVE_AXLES + 1, "wim/ads"), "<ads><d>1.3</d></ads>");
}

TEST(AxleEditFailure, LeavesTheDocumentAsItWas)
{
    using Op = std::function<void(SWD&)>;
    auto del = [](long long row, long long axle) -> Op { return [=](SWD& s) { s.delete_axle(row, axle); }; };
    auto split = [](long long row, long long axle) -> Op { return [=](SWD& s) { s.split_axle(row, axle); }; };
    auto add = [](long long row, double at) -> Op { return [=](SWD& s) { s.add_axle(row, at); }; };
    auto divide = [](long long row, double at) -> Op { return [=](SWD& s) { s.divide_vehicle(row, at); }; };
    auto check = [](long long row, double at) -> Op { return [=](SWD& s) { s.check_divide_vehicle(row, at); }; };
    const char* const ANY = "";

    struct Case {
        const char* name;
        long long row;
        Op op;
        const char* message;
        Tamper tamper;
    } cases[] = {
        {"delete of two axles", TWO_AXLES, del(TWO_AXLES, 0), "Cannot remove that axle", nullptr},
        {"delete axle -1", THREE_AXLES, del(THREE_AXLES, -1), ANY, nullptr},
        {"delete axle 3 of 3", THREE_AXLES, del(THREE_AXLES, 3), ANY, nullptr},
        {"delete in row -1", -1, del(-1, 0), ANY, nullptr},
        {"delete past the last row", 7, del(7, 0), ANY, nullptr},
        {"split below the minimum", THREE_AXLES, split(THREE_AXLES, 1), "Cannot split this axle", nullptr},
        {"split to a negative distance", THREE_AXLES, split(THREE_AXLES, 1), "Cannot split this axle",
         store("wim/ads/d[2]", "0.5")},
        {"split axle 3 of 3", THREE_AXLES, split(THREE_AXLES, 3), ANY, nullptr},
        {"add on an axle", THREE_AXLES, add(THREE_AXLES, 3.0), "Axle too close", nullptr},
        {"add on the first axle", THREE_AXLES, add(THREE_AXLES, 0.0), "Axle too close", nullptr},
        {"add close behind", THREE_AXLES, add(THREE_AXLES, 4.9), "Axle too close", nullptr},
        {"add at nan", THREE_AXLES, add(THREE_AXLES, std::nan("")), ANY, nullptr},
        {"add at inf", THREE_AXLES, add(THREE_AXLES, INF), ANY, nullptr},
        {"add at -inf", THREE_AXLES, add(THREE_AXLES, -INF), ANY, nullptr},
        {"divide behind the last axle but one", FIVE_AXLES, divide(FIVE_AXLES, 10.0), "Cannot divide vehicle here",
         nullptr},
        {"divide on axle 1", FIVE_AXLES, divide(FIVE_AXLES, 3.0), "Cannot divide vehicle here", nullptr},
        {"divide in front", FIVE_AXLES, divide(FIVE_AXLES, -2.0), "Cannot divide vehicle here", nullptr},
        {"divide at nan", FIVE_AXLES, divide(FIVE_AXLES, std::nan("")), "Cannot divide vehicle here", nullptr},
        {"divide at inf", FIVE_AXLES, divide(FIVE_AXLES, INF), "Cannot divide vehicle here", nullptr},
        {"divide three axles", THREE_AXLES, divide(THREE_AXLES, 2.0), "Cannot divide vehicle here", nullptr},
        {"divide in row -1", -1, divide(-1, 7.0), ANY, nullptr},
        {"check behind the last axle but one", FIVE_AXLES, check(FIVE_AXLES, 10.0), "Cannot divide vehicle here",
         nullptr},
        {"check on axle 1", FIVE_AXLES, check(FIVE_AXLES, 3.0), "Cannot divide vehicle here", nullptr},
        {"check without cls", FIVE_AXLES, check(FIVE_AXLES, 7.0), ANY, unlink_element("wim/cls")},
        {"divide without cls", FIVE_AXLES, divide(FIVE_AXLES, 7.0), ANY, unlink_element("wim/cls")},
        {"divide, weight no number", FIVE_AXLES, divide(FIVE_AXLES, 7.0), ANY, store("wim/acws/w[5]", "x")},
        {"divide, one weight short", FIVE_AXLES, divide(FIVE_AXLES, 7.0), ANY, unlink_element("wim/acws/w[5]")},
        {"no naxles", THREE_AXLES, add(THREE_AXLES, 6.0), ANY, unlink_element("wim/naxles")},
        {"no ads", THREE_AXLES, add(THREE_AXLES, 6.0), ANY, unlink_element("wim/ads")},
        {"no acws", THREE_AXLES, split(THREE_AXLES, 0), ANY, unlink_element("wim/acws")},
        {"no gvw", THREE_AXLES, split(THREE_AXLES, 0), ANY, unlink_element("wim/gvw")},
        {"no cls", FOUR_AXLES, del(FOUR_AXLES, 1), ANY, unlink_element("wim/cls")},
        {"no axconfig", FOUR_AXLES, del(FOUR_AXLES, 1), ANY, unlink_element("wim/axconfig")},
        {"no axgrps", FOUR_AXLES, del(FOUR_AXLES, 1), ANY, unlink_element("wim/axgrps")},
        {"distance without text", FOUR_AXLES, del(FOUR_AXLES, 1), ANY, store("wim/ads/d[3]", std::nullopt)},
        {"distance no number", THREE_AXLES, split(THREE_AXLES, 0), ANY, store("wim/ads/d[2]", "1,3")},
        {"weight no number", THREE_AXLES, add(THREE_AXLES, 6.0), ANY, store("wim/acws/w[2]", "heavy")},
        {"axle count no integer", THREE_AXLES, split(THREE_AXLES, 0), ANY, store("wim/naxles", "3.0")},
        {"axle count disagrees", FOUR_AXLES, del(FOUR_AXLES, 3), ANY, store("wim/naxles", "5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto swd = open_fixture();
        if (c.tamper) c.tamper(swd->vehicle_at(c.row));
        const Snapshot before = snapshot(*swd, c.row);
        try {
            c.op(*swd);
            ADD_FAILURE() << "no refusal";
        } catch (const Error& e) {
            if (*c.message) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
        EXPECT_TRUE(snapshot(*swd, c.row) == before);
    }
}

TEST(AxleEditFailure, CatalogueWithoutClassesRefusesEverySplitAndAddition)
{
    // No catalogue file: no classes, so the least axle distance is infinite.
    SWD swd(DIR + "vehicles.swd", DIR + "missing.conf");
    const Snapshot before = snapshot(swd, THREE_AXLES);
    EXPECT_THROW(swd.split_axle(THREE_AXLES, 0), Error);
    EXPECT_THROW(swd.add_axle(THREE_AXLES, 6.0), Error);
    EXPECT_TRUE(snapshot(swd, THREE_AXLES) == before);
    swd.delete_axle(THREE_AXLES, 2);  // no minimum applies here
    EXPECT_EQ(element(swd, THREE_AXLES, "wim/cls"), "<cls>140</cls>");
}

TEST(AxleEditFailure, BelowTheMinimumNamesTheCataloguesDistance)
{
    auto swd = open_fixture();
    const std::string rule = "two axles would stand closer than the catalogue's minimum distance of 0.7 m";
    for (auto op : {std::function<void()>([&] { swd->split_axle(THREE_AXLES, 1); }),
                    std::function<void()>([&] { swd->add_axle(THREE_AXLES, 4.9); })}) {
        try {
            op();
            ADD_FAILURE() << "no refusal";
        } catch (const Error& e) {
            EXPECT_EQ(e.detail(), rule);
        }
    }
}
