#include "state_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

namespace {

std::string what_is_wrong(const struct stat& info)
{
    if (S_ISLNK(info.st_mode)) return "is a symbolic link; wimdesk does not follow links it did not make";
    if (!S_ISREG(info.st_mode)) return "is no plain file";
    if (info.st_uid != ::geteuid()) return "belongs to another user";
    if (info.st_nlink > 1) return "has other names (hard links); wimdesk writes only files of its own";
    return {};
}

}  // namespace

std::string not_own_file(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {};
    return what_is_wrong(info);
}

int open_own_file(const std::string& path, int flags, unsigned mode)
{
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        const int error = errno;
        // ELOOP is what O_NOFOLLOW gives for a link; say so rather than "too many levels".
        const std::string wrong = error == ELOOP ? not_own_file(path) : std::string();
        throw Error(path + " " + (wrong.empty() ? std::string("cannot be opened: ") + std::strerror(error) : wrong));
    }
    struct stat info {};
    std::string wrong =
        ::fstat(fd, &info) != 0 ? std::string("cannot be read: ") + std::strerror(errno) : what_is_wrong(info);
    if (!wrong.empty()) {
        ::close(fd);
        throw Error(path + " " + wrong);
    }
    return fd;
}

std::string read_own_file(const std::string& path, std::uint64_t limit, bool& cut)
{
    const int fd = open_own_file(path, O_RDONLY);
    std::string bytes;
    cut = false;
    char buffer[1 << 16];
    for (;;) {
        const std::uint64_t room = limit - bytes.size();
        // one byte past the limit tells whether the file goes on
        const size_t want = size_t(std::min<std::uint64_t>(sizeof buffer, room + 1));
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw Error(path + " cannot be read: " + std::strerror(error));
        }
        if (n == 0) break;
        if (std::uint64_t(n) > room) {
            bytes.append(buffer, size_t(room));
            cut = true;
            break;
        }
        bytes.append(buffer, size_t(n));
    }
    ::close(fd);
    return bytes;
}

}  // namespace wimdesk
