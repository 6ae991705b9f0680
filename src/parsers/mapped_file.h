#pragma once
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#include "error.h"

namespace wimdesk {

// The whole file, mapped read-only.
class MappedFile {
public:
    explicit MappedFile(const std::string& filename)
    {
        fd_ = ::open(filename.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) fail("Cannot open " + filename, errno);
        struct stat st {};
        if (::fstat(fd_, &st) != 0) fail("Cannot open " + filename, errno);
        size_ = size_t(st.st_size);
        if (size_ == 0) {
            ::close(fd_);
            throw Error("Cannot read " + filename + ": the file is empty");
        }
        void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
        if (map == MAP_FAILED) fail("Cannot map " + filename, errno);
        data_ = static_cast<const char*>(map);
        ::madvise(map, size_, MADV_SEQUENTIAL);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile()
    {
        ::munmap(const_cast<char*>(data_), size_);
        ::close(fd_);
    }

    const char* data() const { return data_; }
    size_t size() const { return size_; }

    // The pages wholly inside [begin, end) leave the process's memory; the bytes stay readable
    // (from the page cache or the disk), so a reader that is past them keeps its memory flat.
    void release(uint64_t begin, uint64_t end) const
    {
        static const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
        begin = (begin + page - 1) / page * page;
        end = end / page * page;
        if (begin < end) ::madvise(const_cast<char*>(data_) + begin, size_t(end - begin), MADV_DONTNEED);
    }

private:
    [[noreturn]] void fail(const std::string& what, int error)
    {
        ::close(fd_);
        throw Error(what + ": " + std::generic_category().message(error));
    }

    int fd_ = -1;
    const char* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace wimdesk
