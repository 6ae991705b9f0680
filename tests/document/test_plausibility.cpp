// Plausibility of typed values, in the units the table shows.
#include <gtest/gtest.h>

#include "editing_fixture.h"
#include "plausibility.h"

namespace {

using namespace editing_fixture;

TEST(Plausibility, ReasonsForValuesTheTextAllowsButNoVehicleHas)
{
    struct Case {
        long long row;
        const char* tag_path;
        const char* text;
        const char* reason;  // "" for plausible
    } cases[] = {
        {0, "wim/acws/w[1]", "9.81", ""},
        {0, "wim/acws/w[1]", "0", ""},
        {0, "wim/acws/w[1]", "50", ""},
        {0, "wim/acws/w[1]", "-5", "A weight of -5 t on axle 1 is outside 0 to 50 t."},
        {0, "wim/acws/w[2]", "50.5", "A weight of 50.5 t on axle 2 is outside 0 to 50 t."},
        {0, "wim/acws/w[9]", "60", "A weight of 60 t on axle 9 is outside 0 to 50 t."},  // beyond the columns
        {0, "wim/ads/d[1]", "30", ""},
        {0, "wim/ads/d[1]", "-1", "A distance of -1 m between axles 1 and 2 is not above 0 m and at most 30 m."},
        {0, "wim/ads/d[2]", "0", "A distance of 0 m between axles 2 and 3 is not above 0 m and at most 30 m."},
        {0, "wim/v", "250", ""},
        {0, "wim/v", "251", "A speed of 251 km/h is outside 0 to 250 km/h."},
        {0, "wim/gvw", "-0.5", "A gross weight of -0.5 t is outside 0 to 100 t."},
        {0, "wim/rcs", "101", "An RCS of 101 is outside 0 to 100."},
        {0, "wim/lane", "0", "Lane 0 is below 1."},
        {0, "wim/lane", "2", ""},
        {3, "wim/naxles", "2", ""},
        {3, "wim/naxles", "3", "Ax 3 does not match the vehicle's 2 axle weights and 1 axle distance."},
        {0, "wim/axgrps", "12", ""},
        {0, "wim/axgrps", "5", "GRP '5' adds up to 5 axles but the vehicle has 3 axle weights."},
        {2, "wim/axgrps", "a", ""},  // hexadecimal, as at opening
        {0, "wim/axgrps", "1x", "GRP '1x' holds a character that is no hexadecimal digit."},
        {0, "wim/axgrps", "30", "GRP '30' holds a group of no axles."},
        // Not numbers: the edit decides; other columns have no bounds.
        {0, "wim/acws/w[1]", "heavy", ""},
        {0, "other/pb/note", "-5", ""},
        {99, "wim/v", "999", ""},
    };
    auto swd = open_fixture();
    for (const Case& c : cases)
        EXPECT_EQ(plausibility(*swd, c.row, c.tag_path, c.text), c.reason) << c.tag_path << " = " << c.text;

    PlausibilityBounds strict;
    strict.max_speed_kmh = 130;
    EXPECT_EQ(plausibility(*swd, 0, "wim/v", "131", strict), "A speed of 131 km/h is outside 0 to 130 km/h.");
}

}  // namespace
