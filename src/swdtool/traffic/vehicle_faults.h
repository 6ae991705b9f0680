#pragma once
#include "random_draws.h"
#include "traffic_classes.h"
#include "vehicle_axles.h"
#include "vehicle_classes.h"

// The errors that operators correct, put into a share of the records.
namespace wimdesk::traffic {

// What a record was given, named as the check that finds it.
enum class Fault { none, ghost_axle, two_vehicles, unequal_group, gvw_sum };
const char* fault_name(Fault fault);

// Draws whether the vehicle's record carries a fault, and which, and puts it into its axles:
// a ghost axle (unclassified), a car or van following in the same record, or unequal weights
// within an axle group.
Fault draw_fault(const ClassProfile& profile, const VehicleClasses& catalogue, Axles& axles, Random& rnd);

}  // namespace wimdesk::traffic
