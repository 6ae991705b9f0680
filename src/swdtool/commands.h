#pragma once
#include <string>
#include <vector>

namespace wimdesk {

// A subcommand of swdtool: its arguments after the subcommand name; returns the exit status.
using CommandFunction = int (*)(const std::vector<std::string>& args);

// Each cmd_*.cpp registers its subcommand at start-up: static const bool r = register_command(...).
bool register_command(const char* name, const char* usage, CommandFunction run);

}  // namespace wimdesk
