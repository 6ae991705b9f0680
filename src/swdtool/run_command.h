#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"

namespace wimdesk {

// Runs one subcommand as swdtool does: its status, or 1 after its warnings and then its failure
// on `err`, as terminal_message gives it for the subcommand's `usage`. A failed allocation is named
// as such, with the command line that ran out.
int run_command(const std::string& name, const std::vector<std::string>& args, CommandFunction run, std::FILE* err,
                const std::string& usage = {});

// A failure's message as the terminal is to show it: control characters and line breaks escaped
// (a file name or a text of a file can neither act on the terminal nor forge a line), except the
// line break before "usage: swdtool USAGE" that ends a message about wrong arguments.
std::string terminal_message(const std::string& message, const std::string& usage);

}  // namespace wimdesk
