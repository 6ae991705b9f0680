#pragma once
#include <vector>

#include "random_draws.h"
#include "traffic_classes.h"
#include "vehicle_classes.h"

namespace wimdesk::traffic {

struct Axles {
    std::vector<double> weights;    // kN, front to back
    std::vector<double> distances;  // m
};

double round_to(double x, double step);

// The axles of one vehicle of the class, within its distance bounds; the axles of a group (by
// the catalogue's grouping) carry equal weights, as a WIM system reports them.
Axles draw_axles(const ClassProfile& profile, const VehicleClasses& catalogue, Random& rnd);

}  // namespace wimdesk::traffic
