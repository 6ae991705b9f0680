#include "state_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "error.h"

namespace wimdesk {

std::string state_folder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/wimdesk";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : "/tmp") + "/.local/state/wimdesk";
}

void make_folders(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw Error("Cannot create the folder " + part + ": " + std::strerror(errno));
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw Error("Cannot create the folder " + path + ": " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) throw Error("Cannot create the folder " + path + ": a file of that name is in the way");
}

}  // namespace wimdesk
