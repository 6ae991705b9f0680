#pragma once
#include <string>

namespace wimdesk {

// The user's state folder of the application: $XDG_STATE_HOME/wimdesk, or
// ~/.local/state/wimdesk when that is unset or not absolute. Not created here.
std::string state_folder();

// Creates a folder and its parents (mode 0700 for new ones); throws Error with the cause.
void make_folders(const std::string& path);

}  // namespace wimdesk
