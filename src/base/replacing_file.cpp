#include "replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "error.h"

namespace wimdesk {

namespace {

[[noreturn]] void fail(const std::string& target, int error)
{
    throw Error("Cannot write " + target + ": " + std::strerror(error));
}

std::string folder_of(const std::string& target)
{
    const std::filesystem::path t(target);
    return t.has_parent_path() ? t.parent_path().string() : std::string(".");
}

// The new file beside the target; removed again unless it was renamed over the target.
class TempFile {
public:
    explicit TempFile(const std::string& target)
    {
        const std::string name = std::filesystem::path(target).filename().string();
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            path =
                folder_of(target) + "/." + name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
            // Mode 0666 lets the umask decide, as for any newly created file.
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) fail(target, errno);
        }
        if (fd < 0) fail(target, EEXIST);
    }
    ~TempFile()
    {
        if (fd >= 0) ::close(fd);
        if (!renamed) ::unlink(path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::string path;
    int fd = -1;
    bool renamed = false;
};

void write_all(int fd, const char* data, size_t size, const std::string& target)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(target, errno);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

}  // namespace

struct PreparedFile::Temp {
    explicit Temp(const std::string& target) : target(target), file(target) {}
    std::string target;
    TempFile file;
};

PreparedFile::PreparedFile(std::unique_ptr<Temp> temp) : temp_(std::move(temp)) {}
PreparedFile::PreparedFile(PreparedFile&&) noexcept = default;
PreparedFile& PreparedFile::operator=(PreparedFile&&) noexcept = default;
PreparedFile::~PreparedFile() = default;

PreparedFile prepare_file_replacing(const std::string& target, const std::function<void(const ChunkSink&)>& produce)
{
    auto prepared = std::make_unique<PreparedFile::Temp>(target);
    TempFile& temp = prepared->file;

    // An overwritten file keeps its permissions.
    struct stat old_stat {};
    if (::stat(target.c_str(), &old_stat) == 0 && S_ISREG(old_stat.st_mode))
        if (::fchmod(temp.fd, old_stat.st_mode & 07777) != 0) fail(target, errno);

    // One chunk per vehicle: gather them so the disk sees few, large writes.
    constexpr size_t BUFFER_SIZE = 1 << 16;
    std::string buffer;
    buffer.reserve(BUFFER_SIZE);
    produce([&](std::string_view chunk) {
        if (buffer.size() + chunk.size() > BUFFER_SIZE) {
            write_all(temp.fd, buffer.data(), buffer.size(), target);
            buffer.clear();
        }
        if (chunk.size() > BUFFER_SIZE)
            write_all(temp.fd, chunk.data(), chunk.size(), target);
        else
            buffer.append(chunk);
    });
    write_all(temp.fd, buffer.data(), buffer.size(), target);

    if (::fsync(temp.fd) != 0) fail(target, errno);
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0) fail(target, errno);
    return PreparedFile(std::move(prepared));
}

void PreparedFile::commit()
{
    if (!temp_ || temp_->file.renamed) throw Error("Cannot write: the file was put in place already");
    const std::string& target = temp_->target;
    if (::rename(temp_->file.path.c_str(), target.c_str()) != 0) fail(target, errno);
    temp_->file.renamed = true;

    // Make the rename itself durable; the data is already safe, so a failure here is not one of the save.
    const int dir = ::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void write_file_replacing(const std::string& target, const std::function<void(const ChunkSink&)>& produce)
{
    prepare_file_replacing(target, produce).commit();
}

}  // namespace wimdesk
