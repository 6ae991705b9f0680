#include "vehicle_axles.h"

#include <cmath>

#include "number_text.h"

namespace wimdesk::traffic {

namespace {

// A heavy vehicle runs empty this often; otherwise it carries 55 % to 112 % of a full load.
constexpr double HEAVY_EMPTY_SHARE = 0.25;

}  // namespace

double round_to(double x, double step) { return std::nearbyint(x / step) * step; }

Axles draw_axles(const ClassProfile& profile, const VehicleClasses& catalogue, Random& rnd)
{
    Axles a;
    double load =
        profile.heavy ? (rnd.chance(HEAVY_EMPTY_SHARE) ? rnd.uniform(0, 0.15) : rnd.uniform(0.55, 1.12)) : rnd.unit();
    for (const AxleLoad& l : profile.loads) {
        double empty = rnd.uniform(l.empty), full = rnd.uniform(l.full);
        a.weights.push_back((empty + load * (full - empty)) * rnd.uniform(0.96, 1.04));
    }
    // Away from the bounds, so that rounding keeps the vehicle in its class.
    for (const Range& r : profile.distances) {
        double margin = 0.1 * (r.hi - r.lo);
        a.distances.push_back(round_to(rnd.uniform(r.lo + margin, r.hi - margin), 0.01));
    }
    size_t first = 0;
    for (long long g : catalogue.groups(a.distances)) {
        double mean = 0;
        for (size_t i = first; i < first + size_t(g); ++i) mean += a.weights[i];
        mean /= double(g);
        for (size_t i = first; i < first + size_t(g); ++i) a.weights[i] = mean;
        first += size_t(g);
    }
    for (double& w : a.weights) w = round2(w);
    return a;
}

}  // namespace wimdesk::traffic
