#pragma once
// A file that lives in memory, named through /proc so that the document opens it by path, as a
// regular file from disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

struct MemoryFile {
    explicit MemoryFile(const char* name, const void* data, size_t size) : fd(::memfd_create(name, MFD_CLOEXEC))
    {
        if (fd < 0 || ::write(fd, data, size) != ssize_t(size)) std::abort();
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    ~MemoryFile() { ::close(fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    int fd;
    std::string path;
};
