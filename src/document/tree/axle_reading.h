#pragma once
#include <optional>
#include <string>
#include <vector>

namespace wimdesk {

class SWD;

// Two readers of one row's axles: they differ on purpose in how strict they are.
enum class AxleRead {
    // For the drawing: the axle count as stored, then every weight (tonnes) and distance (metres)
    // from 1 on; the first one missing or unreadable throws Error naming it.
    Drawing,
    // For the axle tools: the axle count read as an integer, the distances only, and a distance
    // that is missing or no number is an entry without a value.
    Tools,
};

struct VehicleAxles {
    long long count = 0;
    std::vector<std::optional<double>> weights;    // one per axle; Drawing only
    std::vector<std::optional<double>> distances;  // one between each two axles
};

// Throws Error when the axle count is missing or no integer.
VehicleAxles read_axles(const SWD& doc, long long row, AxleRead mode);

// The values that are there, in order.
std::vector<double> present_values(const std::vector<std::optional<double>>& values);

// The sum of the distances; throws Error when one has no value.
double vehicle_length(const std::vector<std::optional<double>>& distances);

// The stored axle configuration code of a row, or none.
std::optional<std::string> axle_configuration(const SWD& doc, long long row);

}  // namespace wimdesk
