#pragma once
#include "random_draws.h"
#include "traffic_classes.h"
#include "vehicle_axles.h"
#include "vehicle_classes.h"

// The errors that operators correct, put into a share of the records.
namespace wimdesk::traffic {

// Draws whether the vehicle's record carries a fault, and which, and puts it into its axles:
// a ghost axle (unclassified), a car or van following in the same record, or unequal weights
// within an axle group.
void draw_fault(const ClassProfile& profile, const VehicleClasses& catalogue, Axles& axles, Random& rnd);

}  // namespace wimdesk::traffic
