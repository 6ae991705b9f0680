// Vehicles keep their identity through sorting, filtering and division.
#include <gtest/gtest.h>

#include <set>

#include "editing_fixture.h"
#include "error.h"

namespace {

using namespace editing_fixture;

TEST(Identity, FollowsVehiclesThroughSortFilterAndDivision)
{
    auto swd = open_fixture();
    const size_t n = swd->vehicles.size();
    ASSERT_GE(n, 3u);
    ASSERT_EQ(swd->opened_count(), n);

    // The vehicles of the file are numbered by their place in it.
    for (size_t i = 0; i < n; ++i) {
        const VehicleId id = SWD::id_of(swd->vehicles[i]);
        EXPECT_EQ(id, i + 1);
        EXPECT_EQ(swd->position_in_file(id), i + 1);
        EXPECT_EQ(swd->vehicle_by_id(id), swd->vehicles[i]);
    }

    // A reordered view moves rows, not identities.
    const VehicleId last = swd->vehicle_id(static_cast<long long>(n) - 1);
    swd->sort_by_column("wim/gvw", 0);
    swd->sort_by_column("wim/gvw", 0);  // reversed
    const auto row = swd->row_of_vehicle(last);
    ASSERT_TRUE(row);
    EXPECT_EQ(swd->vehicle_id(*row), last);
    EXPECT_EQ(swd->vehicle_at(*row), swd->vehicle_by_id(last));

    // A view that hides the vehicle has no row for it; the vehicle itself is still known.
    swd->filter_by_column({{"wim/lane", {std::string("99"), std::nullopt}}}, 0, false);
    EXPECT_EQ(swd->length(), 0u);
    EXPECT_FALSE(swd->row_of_vehicle(last));
    EXPECT_NE(swd->vehicle_by_id(last), nullptr);
    EXPECT_EQ(swd->vehicle_id(0), 0u);
    EXPECT_EQ(swd->vehicle_by_id(0), nullptr);
    EXPECT_EQ(swd->vehicle_by_id(n + 100), nullptr);
}

TEST(Identity, DivisionMakesANewVehicleWithoutAPlaceInTheFile)
{
    auto swd = open_fixture();
    const size_t n = swd->vehicles.size();
    const long long row = 5;  // the five-axle vehicle
    const VehicleId front = swd->vehicle_id(row);
    swd->divide_vehicle(row, 7.0);
    const VehicleId rear = swd->vehicle_id(row + 1);
    EXPECT_EQ(swd->vehicle_id(row), front);
    EXPECT_GT(rear, n);
    EXPECT_EQ(swd->divided_from(rear), front);
    EXPECT_EQ(swd->divided_from(front), 0u);
    EXPECT_FALSE(swd->position_in_file(rear));
    EXPECT_EQ(swd->position_in_file(front), static_cast<size_t>(front));
    EXPECT_EQ(swd->vehicle_by_id(rear), swd->vehicle_at(row + 1));
    std::set<VehicleId> ids;
    for (xmlNodePtr v : swd->vehicles) ids.insert(SWD::id_of(v));
    EXPECT_EQ(ids.size(), n + 1);
}

}  // namespace
