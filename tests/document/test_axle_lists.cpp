#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "axle_lists.h"
#include "error.h"
#include "failure.h"

using namespace wimdesk;
using List = std::vector<double>;

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
const double NaN = std::nan("");

}  // namespace

TEST(AxlePositions, SumsLeftToRight)
{
    EXPECT_EQ(axle_positions({}), (List{0.0}));
    // 3.0 + 1.3 + 5.0 + 1.3 is 10.600000000000001 in doubles, not 10.6.
    EXPECT_EQ(axle_positions({3.0, 1.3, 5.0, 1.3}), (List{0.0, 3.0, 4.3, 9.3, 10.600000000000001}));
}

struct RemoveCase {
    size_t axle;
    List distances, weights;
};

TEST(RemoveAxle, DropsOrJoinsDistances)
{
    const List d{3.0, 1.3, 5.0}, w{60, 80, 80, 100};
    const RemoveCase cases[] = {
        {0, {1.3, 5.0}, {80, 80, 100}},
        {1, {4.3, 5.0}, {60, 80, 100}},
        {2, {3.0, 6.3}, {60, 80, 100}},
        {3, {3.0, 1.3}, {60, 80, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("axle " + std::to_string(c.axle));
        AxleLists out = remove_axle(d, w, c.axle);
        EXPECT_EQ(out.distances, c.distances);
        EXPECT_EQ(out.weights, c.weights);
    }
}

TEST(RemoveAxle, Refusals)
{
    EXPECT_EQ(failure_message([] { remove_axle({3.0}, {40, 50}, 0); }), "Cannot remove that axle");
    EXPECT_EQ(failure_message([] { remove_axle({3.0}, {40, 50}, 1); }), "Cannot remove that axle");
    EXPECT_NE(failure_message([] { remove_axle({3.0, 1.3}, {60, 80, 80}, 3); }), "");
    EXPECT_NE(failure_message([] { remove_axle({3.0, 1.3}, {60, 80, 80}, -1); }), "");
    EXPECT_NE(failure_message([] { remove_axle({3.0, 1.3}, {60, 80}, 0); }), "");  // lists that disagree
}

// The message stays the fixed one; the detail names the rule that refused, for the window.
TEST(AxleRefusals, NameTheRule)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::string message, detail;
    };
    const Case cases[] = {
        {"two axles",
         [] {
             remove_axle({3.0}, {40, 50}, 0);
         },
         "Cannot remove that axle", "the vehicle has only two axles"},
        {"axle behind the last",
         [] {
             remove_axle({3.0, 1.3}, {60, 80, 80}, 3);
         },
         "Cannot remove that axle", "that axle is not in the list"},
        {"axle -1",
         [] {
             remove_axle({3.0, 1.3}, {60, 80, 80}, -1);
         },
         "Cannot remove that axle", "that axle is not in the list"},
        {"split past a neighbour",
         [] {
             split_axle({0.6}, {50, 50}, 1);
         },
         "Cannot split this axle", "a half would stand beyond its neighbouring axle"},
        {"divide at NaN",
         [] {
             divide_ads_acws({3.0, 1.3, 5.0}, {1, 2, 3, 4}, NaN);
         },
         "Cannot divide vehicle here", "the point is not a finite number"},
        {"divide in front",
         [] {
             divide_ads_acws({3.0, 1.3, 5.0}, {1, 2, 3, 4}, 0.0);
         },
         "Cannot divide vehicle here", "the point lies at or in front of the first axle"},
        {"divide leaving one axle",
         [] {
             divide_ads_acws({3.0, 1.3, 5.0}, {1, 2, 3, 4}, 2.0);
         },
         "Cannot divide vehicle here", "each part must keep at least two axles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.edit();
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.message);
            EXPECT_EQ(e.detail(), c.detail);
        }
    }
}

struct SplitCase {
    size_t axle;
    List distances, weights;
};

TEST(SplitAxle, TwoHalvesAroundTheOldPlace)
{
    const List d{3.0, 1.3}, w{60, 80, 80};
    const SplitCase cases[] = {
        {0, {1.35, 2.325, 1.3}, {30.0, 30.0, 80.0, 80.0}},
        {1, {2.325, 1.35, 0.625}, {60.0, 40.0, 40.0, 80.0}},
        {2, {3.0, 0.625, 1.35}, {60.0, 80.0, 40.0, 40.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("axle " + std::to_string(c.axle));
        AxleLists out = split_axle(d, w, c.axle);
        EXPECT_EQ(out.distances, c.distances);
        EXPECT_EQ(out.weights, c.weights);
    }
}

TEST(SplitAxle, RefusesOnlyNegativeDistances)
{
    // 0.675 - 0.675 is 0.0 exactly: allowed here; the catalogue minimum is the caller's test.
    EXPECT_EQ(split_axle({0.675}, {50, 50}, 1).distances, (List{0.0, 1.35}));
    EXPECT_EQ(failure_message([] { split_axle({0.6}, {50, 50}, 1); }), "Cannot split this axle");
    EXPECT_EQ(failure_message([] { split_axle({3.0, 0.6}, {50, 50, 50}, 1); }), "Cannot split this axle");
    // A stored negative distance elsewhere in the vehicle is refused too.
    EXPECT_EQ(failure_message([] { split_axle({-0.1, 3.0}, {50, 50, 50}, 2); }), "Cannot split this axle");
    EXPECT_NE(failure_message([] { split_axle({3.0}, {50, 50}, 2); }), "");
    EXPECT_NE(failure_message([] { split_axle({3.0}, {50, 50}, -1); }), "");
}

struct InsertCase {
    double at;
    List distances;
    size_t place;
};

TEST(InsertDInAds, DistancesWorkedOutAfresh)
{
    const InsertCase cases[] = {
        {6.0, {3.0, 1.2999999999999998, 1.7000000000000002}, 3},
        {2.0, {2.0, 1.0, 1.2999999999999998}, 1},
        {-1.0, {1.0, 3.0, 1.2999999999999998}, 0},
        {3.0, {3.0, 0.0, 1.2999999999999998}, 2},  // on an existing axle: behind it
        {0.0, {0.0, 3.0, 1.2999999999999998}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.at));
        InsertedAxle out = insert_d_in_ads({3.0, 1.3}, c.at);
        EXPECT_EQ(out.distances, c.distances);
        EXPECT_EQ(out.place, c.place);
    }
}

TEST(InsertDInAds, RefusesPositionsThatAreNoFiniteNumber)
{
    for (double at : {NaN, INF, -INF}) {
        SCOPED_TRACE(at);
        EXPECT_NE(failure_message([&] { insert_d_in_ads({3.0, 1.3}, at); }), "");
    }
    EXPECT_NE(failure_message([] { insert_d_in_ads({NaN, 1.3}, 2.0); }), "");
    EXPECT_NE(failure_message([] { insert_d_in_ads({INF, -INF}, 2.0); }), "");
}

struct DivideCase {
    double at;
    List front_d, front_w, rear_d, rear_w;
};

TEST(DivideAdsAcws, CutsBetweenTwoAxles)
{
    const List d{3.0, 1.3, 5.0, 1.3}, w{60, 80, 80, 90, 90};
    const DivideCase cases[] = {
        {7.0, {3.0, 1.3}, {60, 80, 80}, {1.3}, {90, 90}},
        {4.0, {3.0}, {60, 80}, {5.0, 1.3}, {80, 90, 90}},
        {4.3, {3.0}, {60, 80}, {5.0, 1.3}, {80, 90, 90}},  // on axle 2: cut in front of it
        {9.3, {3.0, 1.3}, {60, 80, 80}, {1.3}, {90, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.at));
        DividedLists out = divide_ads_acws(d, w, c.at);
        EXPECT_EQ(out.front.distances, c.front_d);
        EXPECT_EQ(out.front.weights, c.front_w);
        EXPECT_EQ(out.rear.distances, c.rear_d);
        EXPECT_EQ(out.rear.weights, c.rear_w);
    }
}

TEST(DivideAdsAcws, RefusesWhereAPartWouldKeepOneAxle)
{
    const List d{3.0, 1.3, 5.0, 1.3}, w{60, 80, 80, 90, 90};
    for (double at : {10.0, 3.0, 0.0, -1.0, 9.4, 11.0, NaN, INF, -INF}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(failure_message([&] { divide_ads_acws(d, w, at); }), "Cannot divide vehicle here");
    }
    EXPECT_EQ(failure_message([] { divide_ads_acws({3.0, 1.3}, {1, 2, 3}, 2.0); }), "Cannot divide vehicle here");
    EXPECT_NE(failure_message([] { divide_ads_acws({3.0, 1.3, 5.0}, {1, 2, 3}, 4.0); }), "");  // lists disagree
}

TEST(AdsValid, StrictlyBelowTheMinimumFails)
{
    EXPECT_TRUE(ads_valid({0.7, 2.0}, 0.7));
    EXPECT_FALSE(ads_valid({2.0, 0.6999999999999999}, 0.7));
    EXPECT_FALSE(ads_valid({2.325, 1.35, 0.625}, 0.7));
    EXPECT_TRUE(ads_valid({}, 0.7));
    EXPECT_FALSE(ads_valid({0.0}, INF));  // a catalogue without classes refuses every distance
}
