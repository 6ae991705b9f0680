#pragma once
#include <cstddef>
#include <vector>

// List arithmetic of the axle edits: distances in metres (n-1 for n axles, distance i between
// axles i and i+1), weights in kN (n), axles counted from 0. Nothing here touches a document.
namespace wimdesk {

constexpr double SPLIT_AXLE_DISTANCE = 1.35;  // m between the two halves of a split axle
constexpr double SPLIT_AXLE_OFFSET = 0.675;   // m from the old axle's place to each half
constexpr double SPLIT_WEIGHT_FACTOR = 0.5;   // share of the old weight on each half
constexpr double ADDED_AXLE_WEIGHT = 98.1;    // kN (10 t) on an added axle

struct AxleLists {
    std::vector<double> distances;
    std::vector<double> weights;
};

// Position of every axle behind the first, summed left to right: 0, d0, d0+d1, ...
std::vector<double> axle_positions(const std::vector<double>& distances);

// The lists without axle `axle`; the two distances around an inner axle become one.
// Refuses "Cannot remove that axle" for a vehicle of two axles or fewer.
AxleLists remove_axle(const std::vector<double>& distances, const std::vector<double>& weights, long long axle);

// Axle `axle` as two axles SPLIT_AXLE_DISTANCE apart, centred on its place, each with half the
// weight. Refuses "Cannot split this axle" when a distance ends up below zero; the catalogue's
// minimum is the caller's test (ads_valid).
AxleLists split_axle(const std::vector<double>& distances, const std::vector<double>& weights, long long axle);

struct InsertedAxle {
    std::vector<double> distances;
    size_t place = 0;  // the new axle's number: the first axle standing behind `distance`, or n
};

// The distances with one more axle at position `distance` (metres behind the first axle), all
// worked out afresh from the sorted positions. Throws for a position that is not finite.
InsertedAxle insert_d_in_ads(const std::vector<double>& distances, double distance);

struct DividedLists {
    AxleLists front;
    AxleLists rear;  // the distance between the two parts belongs to neither
};

// Cut between the last axle in front of `distance` and the next one; each part keeps at least
// two axles, else "Cannot divide vehicle here".
DividedLists divide_ads_acws(const std::vector<double>& distances, const std::vector<double>& weights, double distance);

// No distance lies strictly below `minimum`.
bool ads_valid(const std::vector<double>& distances, double minimum);

}  // namespace wimdesk
