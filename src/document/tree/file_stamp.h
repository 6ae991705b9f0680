#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace wimdesk {

// A file as it stood on disk: which file (device and inode: a file renamed over it is another),
// its size and its modification time.
struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t mtime_ns = 0;

    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && mtime_ns == o.mtime_ns;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

// The stamp of the file at path, links followed; none when there is no file to stat.
std::optional<FileStamp> file_stamp(const std::string& path);

}  // namespace wimdesk
