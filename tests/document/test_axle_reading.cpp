// A row's axles as the drawing and the axle tools read them: one reader, two strictnesses.
#include <gtest/gtest.h>

#include "axle_reading.h"
#include "error.h"
#include "failure.h"
#include "utilities.h"

namespace wimdesk {
namespace {

const std::string DIR = std::string(WIMDESK_FIXTURES) + "/document/";

using Values = std::vector<std::optional<double>>;
using std::nullopt;

class AxleReading : public testing::Test {
protected:
    SWD doc{DIR + "axles.swd", DIR + "vehicle_classes.conf"};
};

void expect_values(const Values& actual, const Values& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i].has_value(), expected[i].has_value()) << i;
        if (expected[i]) {
            EXPECT_DOUBLE_EQ(*actual[i], *expected[i]) << i;
        }
    }
}

TEST_F(AxleReading, BothReadACompleteVehicle)
{
    const VehicleAxles drawing = read_axles(doc, 0, AxleRead::Drawing);
    EXPECT_EQ(drawing.count, 3);
    expect_values(drawing.weights, {10.0, 5.0, 5.0});  // tonnes
    expect_values(drawing.distances, {4.0, 1.3});
    const VehicleAxles tools = read_axles(doc, 0, AxleRead::Tools);
    EXPECT_EQ(tools.count, 3);
    EXPECT_TRUE(tools.weights.empty());
    expect_values(tools.distances, {4.0, 1.3});
    EXPECT_DOUBLE_EQ(vehicle_length(tools.distances), 5.3);
    EXPECT_EQ(axle_configuration(doc, 0), std::optional<std::string>("H3"));
    EXPECT_EQ(axle_configuration(doc, 1), nullopt);
}

TEST_F(AxleReading, TheDrawingNeedsEveryValueTheToolsKeepEmptyEntries)
{
    struct Case {
        long long row;
        const char* drawing_failure;
        Values tool_distances;
    };
    const Case cases[] = {
        {1, "Axle distance 2 is missing or not a number", {2.8, nullopt}},
        // Weights are checked before distances.
        {2, "Axle weight 2 is missing or not a number", {4.0, nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(failure_message([&] { read_axles(doc, c.row, AxleRead::Drawing); }), c.drawing_failure);
        const VehicleAxles tools = read_axles(doc, c.row, AxleRead::Tools);
        expect_values(tools.distances, c.tool_distances);
        EXPECT_EQ(failure_message([&] { vehicle_length(tools.distances); }),
                  "An axle distance is missing or not a number");
        EXPECT_EQ(present_values(tools.distances), std::vector<double>{tools.distances[0].value()});
    }
}

TEST_F(AxleReading, TheAxleCount)
{
    // No axles: nothing to read, in either mode.
    for (AxleRead mode : {AxleRead::Drawing, AxleRead::Tools}) {
        const VehicleAxles none = read_axles(doc, 3, mode);
        EXPECT_EQ(none.count, 0);
        EXPECT_TRUE(none.weights.empty());
        EXPECT_TRUE(none.distances.empty());
        // A count that is no integer, a missing count and a row outside the view.
        for (long long row : {4, 5, 6, -1})
            EXPECT_EQ(failure_message([&] { read_axles(doc, row, mode); }),
                      "The axle count is missing or not an integer")
                << row;
    }
    EXPECT_DOUBLE_EQ(vehicle_length({}), 0.0);
}

}  // namespace
}  // namespace wimdesk
