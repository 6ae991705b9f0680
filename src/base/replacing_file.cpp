#include "replacing_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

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

// What the user means by the path: the file a symbolic link leads to (a save replaces that file
// and keeps the link), or the path itself. A link that leads nowhere is refused rather than
// replaced by a regular file.
std::string final_target(const std::string& target)
{
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    char resolved[PATH_MAX];
    if (::realpath(target.c_str(), resolved)) return resolved;
    const int error = errno;
    if (error == ENOENT) {
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
        link[n > 0 ? n : 0] = '\0';
        throw Error("Cannot write " + target + ": it is a symbolic link to " + link + ", which does not exist");
    }
    fail(target, error);
}

std::string host_name()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) return "localhost";
    for (char* c = host; *c; ++c)
        if (*c == '/' || *c == '~') *c = '_';
    return host;
}

// Fallback temporary files are named "." NAME ".tmp~" HOST "~" PID "~" N: a later write can tell
// whose they were.
constexpr const char* TEMP_MARK = ".tmp~";

// Removes fallback temporary files in `folder` that this host's processes left behind: the
// process is gone and the file is older than an hour.
void remove_stale_temporaries(const std::string& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> opened(::opendir(folder.c_str()), ::closedir);
    DIR* dir = opened.get();
    if (!dir) return;
    std::string mark = TEMP_MARK;
    mark += host_name();
    mark += '~';
    const time_t hour_ago = ::time(nullptr) - 3600;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const size_t at = name.rfind(mark);
        if (name[0] != '.' || at == std::string::npos) continue;
        char* rest = nullptr;
        const long pid = std::strtol(name.c_str() + at + mark.size(), &rest, 10);
        if (pid <= 0 || *rest != '~' || pid == long(::getpid())) continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        std::string path = folder;
        path += '/';
        path += name;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < hour_ago) ::unlink(path.c_str());
    }
}

// The new file beside the target. Where the file system allows it, it has no name until it is
// complete (a killed process leaves nothing behind); elsewhere it is a named file that the
// destructor removes unless it was put in place.
class TempFile {
public:
    explicit TempFile(const std::string& target) : target_(target)
    {
        remove_stale_temporaries(folder_of(target));
        // Mode 0666 lets the umask decide, as for any newly created file.
        fd = ::open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) fail(target, errno);
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            path = next_name();
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) fail(target, errno);
        }
        if (fd < 0) fail(target, EEXIST);
    }
    ~TempFile()
    {
        if (fd >= 0) ::close(fd);
        if (!path.empty() && !renamed) ::unlink(path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Gives an unnamed file its name, just before the rename.
    void name_it()
    {
        if (!path.empty()) return;
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
            std::string name = next_name();
            if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
                path = std::move(name);
            else if (errno != EEXIST)
                fail(target_, errno);
        }
        if (path.empty()) fail(target_, EEXIST);
    }

    std::string path;  // empty while the file has no name
    int fd = -1;
    bool renamed = false;

private:
    std::string next_name() const
    {
        static std::atomic<unsigned> counter{0};
        return folder_of(target_) + "/." + std::filesystem::path(target_).filename().string() + TEMP_MARK +
               host_name() + "~" + std::to_string(::getpid()) + "~" + std::to_string(counter++);
    }

    std::string target_;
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

// One chunk per vehicle: gathered so that the file sees few, large writes.
void write_gathered(int fd, const std::string& target, const std::function<void(const ChunkSink&)>& produce)
{
    constexpr size_t BUFFER_SIZE = 1 << 16;
    std::string buffer;
    buffer.reserve(BUFFER_SIZE);
    produce([&](std::string_view chunk) {
        if (buffer.size() + chunk.size() > BUFFER_SIZE) {
            write_all(fd, buffer.data(), buffer.size(), target);
            buffer.clear();
        }
        if (chunk.size() > BUFFER_SIZE)
            write_all(fd, chunk.data(), chunk.size(), target);
        else
            buffer.append(chunk);
    });
    write_all(fd, buffer.data(), buffer.size(), target);
}

const char* node_kind(mode_t mode)
{
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

// The target (through its links) when it is a node that takes a stream rather than a
// replacement: open for writing, neither created nor truncated; -1 for a regular file, a
// folder and a path that leads nowhere, which the replacing write handles.
int open_stream_node(const std::string& target)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return -1;
    if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode))
        throw Error("Cannot write " + target + ": it is " + node_kind(st.st_mode) + ", not a file");
    // A FIFO waits here for its reader, as for any writer.
    int fd = -1;
    do {
        fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(target, errno);
    // What was opened is what is written into, whatever took the path meanwhile.
    if (::fstat(fd, &st) != 0 || (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void write_into_node(int fd, const std::string& target, const std::function<void(const ChunkSink&)>& produce)
{
    struct Closing {
        int fd;
        ~Closing()
        {
            if (fd >= 0) ::close(fd);
        }
    } closing{fd};
    write_gathered(fd, target, produce);
    closing.fd = -1;
    if (::close(fd) != 0) fail(target, errno);
}

// An overwritten file keeps its permissions, without setuid and setgid (the new bytes are not
// what anyone vouched for), and its group where the user may give the file that group.
void keep_permissions(int fd, const std::string& target, const std::string& shown)
{
    struct stat old_stat {};
    if (::stat(target.c_str(), &old_stat) != 0 || !S_ISREG(old_stat.st_mode)) return;
    if (::fchown(fd, uid_t(-1), old_stat.st_gid) != 0 && errno != EPERM) fail(shown, errno);
    if (::fchmod(fd, old_stat.st_mode & 01777) != 0) fail(shown, errno);
}

}  // namespace

struct PreparedFile::Temp {
    Temp(const std::string& shown, const std::string& target) : shown(shown), target(target), file(target) {}
    std::string shown;   // the path as the caller gave it, for messages
    std::string target;  // the file that is replaced
    TempFile file;
};

PreparedFile::PreparedFile(std::unique_ptr<Temp> temp) : temp_(std::move(temp)) {}
PreparedFile::PreparedFile(PreparedFile&&) noexcept = default;
PreparedFile& PreparedFile::operator=(PreparedFile&&) noexcept = default;
PreparedFile::~PreparedFile() = default;

constexpr size_t WRITER_BUFFER = 1 << 16;

PreparedFile prepare_file_replacing(const std::string& target, const std::function<void(const ChunkSink&)>& produce)
{
    ReplacingWriter writer(target);
    produce([&](std::string_view chunk) { writer.write(chunk); });
    return writer.prepared();
}

ReplacingWriter::ReplacingWriter(const std::string& target)
{
    struct stat st {};
    // The rename would put a regular file in the place of a device, a FIFO or a socket.
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        throw Error("Cannot write " + target + ": it is " + node_kind(st.st_mode) + ", which is not replaced");
    temp_ = std::make_unique<PreparedFile::Temp>(target, final_target(target));
    keep_permissions(temp_->file.fd, temp_->target, target);
    buffer_.reserve(WRITER_BUFFER);
}
ReplacingWriter::ReplacingWriter(ReplacingWriter&&) noexcept = default;
ReplacingWriter& ReplacingWriter::operator=(ReplacingWriter&&) noexcept = default;
ReplacingWriter::~ReplacingWriter() = default;

void ReplacingWriter::write(std::string_view chunk)
{
    if (!temp_) throw Error("Cannot write: the file was prepared already");
    if (buffer_.size() + chunk.size() > WRITER_BUFFER) {
        write_all(temp_->file.fd, buffer_.data(), buffer_.size(), temp_->shown);
        buffer_.clear();
    }
    if (chunk.size() > WRITER_BUFFER)
        write_all(temp_->file.fd, chunk.data(), chunk.size(), temp_->shown);
    else
        buffer_.append(chunk);
}

PreparedFile ReplacingWriter::prepared()
{
    if (!temp_) throw Error("Cannot write: the file was prepared already");
    write_all(temp_->file.fd, buffer_.data(), buffer_.size(), temp_->shown);
    buffer_.clear();
    if (::fsync(temp_->file.fd) != 0) fail(temp_->shown, errno);
    return PreparedFile(std::move(temp_));
}

void PreparedFile::commit()
{
    if (!temp_ || temp_->file.renamed) throw Error("Cannot write: the file was put in place already");
    TempFile& file = temp_->file;
    const std::string& target = temp_->target;
    // Before the rename: after it, nothing may fail the save that took place.
    const std::string folder = folder_of(target);
    file.name_it();
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) fail(temp_->shown, errno);
    if (::rename(file.path.c_str(), target.c_str()) != 0) fail(temp_->shown, errno);
    file.renamed = true;

    // Make the rename itself durable; the data is already safe, so a failure here is not one of the save.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void write_file_replacing(const std::string& target, const std::function<void(const ChunkSink&)>& produce)
{
    const int node = open_stream_node(target);
    if (node >= 0)
        write_into_node(node, target, produce);
    else
        prepare_file_replacing(target, produce).commit();
}

void write_output(const std::string& target, const std::function<void(const ChunkSink&)>& produce)
{
    if (target != "-") return write_file_replacing(target, produce);
    // Whatever was printed before goes first.
    if (std::fflush(stdout) != 0) throw Error("Cannot write to standard output");
    write_gathered(STDOUT_FILENO, "to standard output", produce);
}

}  // namespace wimdesk
