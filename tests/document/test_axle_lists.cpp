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

TEST(SplitAxle, AZeroDistanceIsAllowed)
{
    // 0.675 - 0.675 is 0.0 exactly: allowed here; the catalogue minimum is the caller's test.
    EXPECT_EQ(split_axle({0.675}, {50, 50}, 1).distances, (List{0.0, 1.35}));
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

// Edits that are refused, with their message; ANY where only the refusal is fixed.
const char* const ANY = "";

struct Refusal {
    std::string what;
    std::function<void()> edit;
    const char* message;
};

std::vector<Refusal> refusals()
{
    std::vector<Refusal> cases = {
        {"remove from two axles: the front one",
         [] {
             remove_axle({3.0}, {40, 50}, 0);
         },
         "Cannot remove that axle"},
        {"remove from two axles: the rear one",
         [] {
             remove_axle({3.0}, {40, 50}, 1);
         },
         "Cannot remove that axle"},
        {"remove behind the last axle",
         [] {
             remove_axle({3.0, 1.3}, {60, 80, 80}, 3);
         },
         ANY},
        {"remove axle -1",
         [] {
             remove_axle({3.0, 1.3}, {60, 80, 80}, -1);
         },
         ANY},
        {"remove with lists that disagree",
         [] {
             remove_axle({3.0, 1.3}, {60, 80}, 0);
         },
         ANY},
        {"split to a negative distance",
         [] {
             split_axle({0.6}, {50, 50}, 1);
         },
         "Cannot split this axle"},
        {"split to a negative distance in front",
         [] {
             split_axle({3.0, 0.6}, {50, 50, 50}, 1);
         },
         "Cannot split this axle"},
        // A stored negative distance elsewhere in the vehicle is refused too.
        {"split with a stored negative distance",
         [] {
             split_axle({-0.1, 3.0}, {50, 50, 50}, 2);
         },
         "Cannot split this axle"},
        {"split behind the last axle",
         [] {
             split_axle({3.0}, {50, 50}, 2);
         },
         ANY},
        {"split axle -1",
         [] {
             split_axle({3.0}, {50, 50}, -1);
         },
         ANY},
        {"insert among distances that are no number",
         [] {
             insert_d_in_ads({NaN, 1.3}, 2.0);
         },
         ANY},
        {"insert among infinite distances",
         [] {
             insert_d_in_ads({INF, -INF}, 2.0);
         },
         ANY},
        {"divide two axles",
         [] {
             divide_ads_acws({3.0, 1.3}, {1, 2, 3}, 2.0);
         },
         "Cannot divide vehicle here"},
        {"divide lists that disagree",
         [] {
             divide_ads_acws({3.0, 1.3, 5.0}, {1, 2, 3}, 4.0);
         },
         ANY},
    };
    for (double at : {NaN, INF, -INF})
        cases.push_back({"insert at " + std::to_string(at), [at] { insert_d_in_ads({3.0, 1.3}, at); }, ANY});
    // Every place where a part would keep one axle, or that is no place in the vehicle.
    for (double at : {10.0, 3.0, 0.0, -1.0, 9.4, 11.0, NaN, INF, -INF})
        cases.push_back({"divide at " + std::to_string(at),
                         [at] {
                             divide_ads_acws({3.0, 1.3, 5.0, 1.3}, {60, 80, 80, 90, 90}, at);
                         },
                         "Cannot divide vehicle here"});
    return cases;
}

TEST(AxleLists, Refusals)
{
    for (const Refusal& c : refusals()) {
        SCOPED_TRACE(c.what);
        std::string message = failure_message(c.edit);
        if (*c.message)
            EXPECT_EQ(message, c.message);
        else
            EXPECT_NE(message, "");
    }
}

TEST(AdsValid, StrictlyBelowTheMinimumFails)
{
    const struct {
        List distances;
        double minimum;
        bool valid;
    } cases[] = {
        {{0.7, 2.0}, 0.7, true},
        {{2.0, 0.6999999999999999}, 0.7, false},
        {{2.325, 1.35, 0.625}, 0.7, false},
        {{}, 0.7, true},
        {{0.0}, INF, false},  // a catalogue without classes refuses every distance
    };
    for (const auto& c : cases) {
        std::string distances;
        for (double d : c.distances) distances += std::to_string(d) + " ";
        EXPECT_EQ(ads_valid(c.distances, c.minimum), c.valid) << distances << "against " << c.minimum;
    }
}
