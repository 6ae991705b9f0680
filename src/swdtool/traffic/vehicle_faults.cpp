#include "vehicle_faults.h"

#include "number_text.h"

namespace wimdesk::traffic {

namespace {

// One roll per vehicle picks at most one fault. The bounds are cumulative: a ghost axle below
// the first (1.2 % of all vehicles), two vehicles in one record below the second (0.8 %, of cars
// and trucks only), an unequal group below the third (6 %, of heavy vehicles only).
constexpr double GHOST_AXLE_ROLL = 0.012;
constexpr double TWO_IN_ONE_ROLL = 0.020;
constexpr double UNEQUAL_GROUP_ROLL = 0.08;

// The vehicle that follows in the same record is a car this often, else a van.
constexpr double FOLLOWER_IS_CAR = 0.8;

constexpr long long CARS = 2, TRUCKS = 5;  // categories

// An axle of 0.8 to 4 kN after any axle but never before the front one.
void add_ghost_axle(Axles& a, Random& rnd)
{
    size_t n = a.weights.size();
    size_t at = 1 + rnd.below(n);  // after axle `at`
    double weight = round2(rnd.uniform(0.8, 4.0));
    if (at == n) {
        a.distances.push_back(round_to(rnd.uniform(0.9, 2.5), 0.01));
        a.weights.push_back(weight);
        return;
    }
    double d = a.distances[at - 1];
    double part = round_to(d * rnd.uniform(0.25, 0.75), 0.01);
    a.distances[at - 1] = part;
    a.distances.insert(a.distances.begin() + long(at), round_to(d - part, 0.01));
    a.weights.insert(a.weights.begin() + long(at), weight);
}

// The follower's axles 4 to 8 m behind the last axle.
void append_vehicle(Axles& a, const Axles& b, Random& rnd)
{
    a.distances.push_back(round_to(rnd.uniform(4.0, 8.0), 0.01));
    a.distances.insert(a.distances.end(), b.distances.begin(), b.distances.end());
    a.weights.insert(a.weights.end(), b.weights.begin(), b.weights.end());
}

// Shifts weight between the axles of the first group that has several: sum kept, mean broken.
bool unbalance_group(Axles& a, const VehicleClasses& catalogue, Random& rnd)
{
    size_t first = 0;
    for (long long g : catalogue.groups(a.distances)) {
        if (g >= 2) {
            double shift = a.weights[first] * rnd.uniform(0.15, 0.4);
            a.weights[first] = round2(a.weights[first] + shift);
            a.weights[first + 1] = round2(a.weights[first + 1] - shift);
            return true;
        }
        first += size_t(g);
    }
    return false;
}

}  // namespace

const char* fault_name(Fault fault)
{
    switch (fault) {
    case Fault::ghost_axle: return "ghost-axle";
    case Fault::two_vehicles: return "two-vehicles";
    case Fault::unequal_group: return "unequal-group";
    case Fault::gvw_sum: return "gvw-sum";
    case Fault::none: break;
    }
    return "none";
}

Fault draw_fault(const ClassProfile& profile, const VehicleClasses& catalogue, Axles& axles, Random& rnd)
{
    double roll = rnd.unit();
    if (roll < GHOST_AXLE_ROLL) {
        add_ghost_axle(axles, rnd);
        return Fault::ghost_axle;
    }
    if (roll < TWO_IN_ONE_ROLL && (profile.category == CARS || profile.category == TRUCKS)) {
        const ClassProfile& follower = profile_of(rnd.chance(FOLLOWER_IS_CAR) ? "C2" : "V2");
        Axles second = draw_axles(follower, catalogue, rnd);
        append_vehicle(axles, second, rnd);
        return Fault::two_vehicles;
    }
    if (roll < UNEQUAL_GROUP_ROLL && profile.heavy && unbalance_group(axles, catalogue, rnd))
        return Fault::unequal_group;
    return Fault::none;
}

}  // namespace wimdesk::traffic
