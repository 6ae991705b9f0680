#pragma once
#include <string>

namespace wimdesk {

// One instance corrects a file at a time: an flock on a lock file in the state folder, named
// for the file's canonical path, that records the host and process holding it. The kernel drops
// the lock with the process, so a dead instance holds none.
class InstanceLock {
public:
    InstanceLock() = default;
    // Tries to take the lock of the file; check held() and holder() afterwards. Throws Error
    // when the state folder cannot hold a lock file.
    explicit InstanceLock(const std::string& canonical_path);
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    bool held() const { return fd_ >= 0; }
    // Who holds it when this one does not: "host (process 1234)".
    const std::string& holder() const { return holder_; }

private:
    int fd_ = -1;
    std::string holder_;
};

}  // namespace wimdesk
