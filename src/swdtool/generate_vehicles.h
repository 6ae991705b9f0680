#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "record_time.h"
#include "vehicle_record.h"

// Synthetic motorway traffic for swdtool generate: the catalogue and the records that match it.
namespace wimdesk {

struct GenerateOptions {
    size_t vehicles = 0;
    uint64_t seed = 1;
    int lanes = 2;
    int days = 1;
    DateTime start{2023, 3, 6, 0, 0, 0, 0};  // a Monday, midnight
};

// vehicle_classes.conf for the generated traffic.
std::string generate_catalogue_text();

// Records in timestamp order, the same ones for the same options. A small share carries the
// errors that operators correct: a ghost axle, two vehicles in one record, unequal weights in an
// axle group.
std::vector<VehicleRecord> generate_vehicles(const GenerateOptions& options);

}  // namespace wimdesk
