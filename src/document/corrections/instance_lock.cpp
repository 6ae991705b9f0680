#include "instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "error.h"
#include "sha256.h"
#include "state_folder.h"

namespace wimdesk {

InstanceLock::InstanceLock(const std::string& canonical_path)
{
    const std::string folder = state_folder() + "/locks";
    make_folders(folder);
    const std::string path = folder + "/" + hex_text(sha256(canonical_path)).substr(0, 32) + ".lock";
    // Never through a link, and never a file that is not the lock's own: the note below
    // truncates it.
    int fd = -1;
    try {
        fd = open_own_file(path, O_RDWR | O_CREAT);
    } catch (const Error& e) {
        throw Error(std::string("Cannot create the lock: ") + e.what());
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char text[512] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        std::string who = n > 0 ? std::string(text, size_t(n)) : std::string();
        while (!who.empty() && (who.back() == '\n' || who.back() == ' ')) who.pop_back();
        const size_t space = who.rfind(' ');
        holder_ = space == std::string::npos ? "another instance"
                                             : who.substr(0, space) + " (process " + who.substr(space + 1) + ")";
        return;
    }
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "unknown host");
    const std::string who = std::string(host) + " " + std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        const ssize_t written = ::pwrite(fd, who.data(), who.size(), 0);
        (void)written;  // the lock holds without the note
    }
    fd_ = fd;
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), holder_(std::move(other.holder_))
{}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        holder_ = std::move(other.holder_);
    }
    return *this;
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace wimdesk
