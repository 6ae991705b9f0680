#pragma once
// The check ids a subcommand's option names (--only, --fail-on): "id,id,...".
#include <set>
#include <string>

#include "command_line.h"

namespace wimdesk {

// The ids of the list; a usage error naming every id for one that names no check.
std::set<std::string> check_ids(const CommandLine& line, const std::string& list);

}  // namespace wimdesk
