#pragma once
#include <string>

#include "utilities.h"

namespace wimdesk {

// Refuses a text typed into a table cell (in the units the cell shows) that the file's readers
// could not read back once it is stored: the next opening, the checks and swdtool read each
// element as a record time, an integer, a number, an axle group string or XML text. `cell`
// names the cell in the message. Throws Error naming the cell and the value, with the rule as
// its detail; a row that names no vehicle is left to the edit.
void check_cell_readable(const SWD& swd, long long row, const std::string& tag_path, const std::string& cell,
                         const std::string& text);

}  // namespace wimdesk
