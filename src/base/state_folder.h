#pragma once
#include <cstdint>
#include <string>

namespace wimdesk {

// The user's state folder of the application: $XDG_STATE_HOME/wimdesk, or
// ~/.local/state/wimdesk when that is unset or not absolute. Not created here.
std::string state_folder();

// Creates a folder and its parents (mode 0700 for new ones); throws Error with the cause.
void make_folders(const std::string& path);

// --- the files wimdesk keeps for itself (locks, journals, settings) ---
// Such a file is written only when it is a plain file of this user with no other name: a
// symbolic link in its place would lead the write to the file it names, and a second name (a
// hard link) to a file that is someone's data.

// Why the file at `path` is none wimdesk may open, write or replace ("is a symbolic link", ...);
// "" when it may, or when there is nothing at the path.
std::string not_own_file(const std::string& path);

// open(2) of such a file with O_NOFOLLOW and O_CLOEXEC added, checked as not_own_file checks
// (on the open file, so nothing can be swapped in between); throws Error naming the path and
// what is wrong with it.
int open_own_file(const std::string& path, int flags, unsigned mode = 0600);

// At most `limit` bytes of such a file; `cut` tells that it goes on beyond them. Throws Error
// with the cause (also for a file that is none of wimdesk's).
std::string read_own_file(const std::string& path, std::uint64_t limit, bool& cut);

}  // namespace wimdesk
