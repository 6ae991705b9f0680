#pragma once
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands.h"

namespace wimdesk {

// Wrong arguments: the message ends with "\nusage: swdtool USAGE"; the exit status is 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// For a subcommand whose status 1 tells a finding (check --fail-on, diff): its failures exit 2.
void failures_exit_with(int status);

// Runs one subcommand as swdtool does: its status, or 1 after its warnings and then its failure
// on `err`, as terminal_message gives it for the subcommand's `usage` (2 for a UsageError or as
// failures_exit_with said). A failed allocation is named as such, with the command line that ran
// out. Output the standard output could not take is a failure.
int run_command(const std::string& name, const std::vector<std::string>& args, CommandFunction run, std::FILE* err,
                const std::string& usage = {});

// A failure's message as the terminal is to show it: control characters and line breaks escaped
// (a file name or a text of a file can neither act on the terminal nor forge a line), except the
// line break before "usage: swdtool USAGE" that ends a message about wrong arguments.
std::string terminal_message(const std::string& message, const std::string& usage);

}  // namespace wimdesk
