#pragma once
#include <string>

#include "vehicle_classes.h"

namespace wimdesk {

// The catalogue reader takes an unopenable file for an empty one; a user of the command line
// named a file, so a missing or unreadable one is an error here. "-" is the standard input.
VehicleClasses load_catalogue_file(const std::string& path);

}  // namespace wimdesk
