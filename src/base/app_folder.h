#pragma once
#include <string>

namespace wimdesk {

// The folder of the running program's own executable, symlinks resolved: the application
// folder that holds main.qml, custom_ui, vehicle_schema/res/sprites and arial.ttf. Fixed at the first
// call, which the programs make at start-up.
std::string application_folder();

}  // namespace wimdesk
