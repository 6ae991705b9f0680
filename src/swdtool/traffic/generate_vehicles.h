#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "record_time.h"
#include "vehicle_classes.h"
#include "vehicle_record.h"

// Synthetic motorway traffic for swdtool generate: the catalogue and the records that match it.
namespace wimdesk {

struct GenerateOptions {
    size_t vehicles = 0;
    uint64_t seed = 1;
    int lanes = 2;
    int days = 1;
    // The share of records whose gross weight is off the sum of their axle weights; none unless
    // asked for, so that the same options keep giving the same bytes.
    double gvw_fault_share = 0.0;
    DateTime start{2023, 3, 6, 0, 0, 0, 0};  // a Monday, midnight
};

// vehicle_classes.conf for the generated traffic.
std::string generate_catalogue_text();

// The records one at a time, in timestamp order, the same ones for the same options; what it
// holds does not grow with the number of vehicles. Classes, axle groups and overloads are the
// catalogue's answers for the record's axles. A small share carries the errors that operators
// correct: a ghost axle, two vehicles in one record, unequal weights in an axle group.
class TrafficGenerator {
public:
    explicit TrafficGenerator(const GenerateOptions& options);
    TrafficGenerator(TrafficGenerator&&) noexcept;
    TrafficGenerator& operator=(TrafficGenerator&&) noexcept;
    ~TrafficGenerator();

    // The next record, or nothing after the last.
    std::optional<VehicleRecord> next();
    // The fault planted in the record next() gave last, as the id of the check that finds it
    // ("ghost-axle", "two-vehicles", "unequal-group", "gvw-sum"), or "none".
    const char* last_fault() const;

    // generate_catalogue_text(), loaded.
    const VehicleClasses& catalogue() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Every record of the traffic at once.
std::vector<VehicleRecord> generate_vehicles(const GenerateOptions& options);

}  // namespace wimdesk
