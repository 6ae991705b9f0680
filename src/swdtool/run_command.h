#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"

namespace wimdesk {

// Runs one subcommand as swdtool does: its status, or 1 after its warnings and then its failure
// on `err`. A failed allocation is named as such, with the command line that ran out.
int run_command(const std::string& name, const std::vector<std::string>& args, CommandFunction run, std::FILE* err);

}  // namespace wimdesk
