#include "axle_lists.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "error.h"

namespace wimdesk {

namespace {

// A vehicle whose lists disagree would be cut at the wrong places; refuse it outright.
void require_matching(const std::vector<double>& distances, const std::vector<double>& weights)
{
    if (weights.size() != distances.size() + 1)
        throw Error("The vehicle has " + std::to_string(weights.size()) + " axle weights but " +
                    std::to_string(distances.size()) + " axle distances");
}

void require_axle(long long axle, size_t axles)
{
    if (axle < 0 || size_t(axle) >= axles)
        throw Error("No axle " + std::to_string(axle) + " in a vehicle of " + std::to_string(axles) + " axles");
}

}  // namespace

std::vector<double> axle_positions(const std::vector<double>& distances)
{
    std::vector<double> positions{0.0};
    positions.reserve(distances.size() + 1);
    double sum = 0.0;
    for (double d : distances) positions.push_back(sum += d);
    return positions;
}

AxleLists remove_axle(const std::vector<double>& distances, const std::vector<double>& weights, long long axle)
{
    require_matching(distances, weights);
    const size_t n = weights.size();
    if (n <= 2)
        throw Error("Cannot remove that axle",
                    n == 2 ? "the vehicle has only two axles" : "a vehicle keeps at least two axles");
    if (axle < 0 || size_t(axle) >= n) throw Error("Cannot remove that axle", "that axle is not in the list");
    const size_t k = size_t(axle);

    AxleLists out{distances, weights};
    if (k == 0) {
        out.distances.erase(out.distances.begin());
    } else if (k == n - 1) {
        out.distances.pop_back();
    } else {
        out.distances[k - 1] += out.distances[k];
        out.distances.erase(out.distances.begin() + std::ptrdiff_t(k));
    }
    out.weights.erase(out.weights.begin() + std::ptrdiff_t(k));
    return out;
}

AxleLists split_axle(const std::vector<double>& distances, const std::vector<double>& weights, long long axle)
{
    require_matching(distances, weights);
    const size_t n = weights.size();
    require_axle(axle, n);
    const size_t k = size_t(axle);

    AxleLists out{distances, weights};
    auto& d = out.distances;
    if (k > 0) d[k - 1] -= SPLIT_AXLE_OFFSET;
    d.insert(d.begin() + std::ptrdiff_t(k), SPLIT_AXLE_DISTANCE);
    if (k < n - 1) d[k + 1] -= SPLIT_AXLE_OFFSET;
    if (std::any_of(d.begin(), d.end(), [](double x) { return x < 0.0; }))
        throw Error("Cannot split this axle", "a half would stand beyond its neighbouring axle");

    auto& w = out.weights;
    w[k] *= SPLIT_WEIGHT_FACTOR;
    w.insert(w.begin() + std::ptrdiff_t(k), w[k]);
    return out;
}

InsertedAxle insert_d_in_ads(const std::vector<double>& distances, double distance)
{
    if (!std::isfinite(distance)) throw Error("Axle position is not a finite number");
    std::vector<double> positions = axle_positions(distances);
    // Sorting positions that are not all finite gives no ordering (NaN) or no differences (inf - inf).
    if (!std::all_of(positions.begin(), positions.end(), [](double p) { return std::isfinite(p); }))
        throw Error("The axle distances are not all finite numbers");

    InsertedAxle out;
    auto behind = std::find_if(positions.begin(), positions.end(), [&](double p) { return p > distance; });
    out.place = size_t(behind - positions.begin());

    positions.push_back(distance);
    std::sort(positions.begin(), positions.end());
    out.distances.reserve(positions.size() - 1);
    for (size_t i = 1; i < positions.size(); ++i) out.distances.push_back(positions[i] - positions[i - 1]);
    return out;
}

DividedLists divide_ads_acws(const std::vector<double>& distances, const std::vector<double>& weights, double distance)
{
    require_matching(distances, weights);
    const size_t n = weights.size();
    const std::vector<double> positions = axle_positions(distances);

    // k: the last axle strictly in front of the cut. No finite cut: no part of the vehicle to keep.
    size_t k = 0;
    bool found = false;
    for (size_t i = 0; i < n; ++i)
        if (positions[i] < distance) k = i, found = true;
    if (!std::isfinite(distance)) throw Error("Cannot divide vehicle here", "the point is not a finite number");
    if (!found) throw Error("Cannot divide vehicle here", "the point lies at or in front of the first axle");
    if (k == 0 || k + 2 >= n) throw Error("Cannot divide vehicle here", "each part must keep at least two axles");

    auto at = [](const std::vector<double>& v, size_t i) { return v.begin() + std::ptrdiff_t(i); };
    DividedLists out;
    out.front.distances.assign(distances.begin(), at(distances, k));
    out.front.weights.assign(weights.begin(), at(weights, k + 1));
    out.rear.distances.assign(at(distances, k + 1), distances.end());
    out.rear.weights.assign(at(weights, k + 1), weights.end());
    return out;
}

bool ads_valid(const std::vector<double>& distances, double minimum)
{
    return std::none_of(distances.begin(), distances.end(), [&](double d) { return d < minimum; });
}

}  // namespace wimdesk
