#include "export_atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "error.h"

namespace wimdesk {

namespace {

[[noreturn]] void fail(const std::string& target)
{
    throw Error("Cannot write " + target + ": " + std::generic_category().message(errno));
}

}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target))
{
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp_ = target_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) fail(target_);
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        int error = errno;
        ::close(fd);
        ::unlink(temp_.c_str());
        errno = error;
        fail(target_);
    }
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
}

AtomicFile::~AtomicFile()
{
    if (file_) {
        std::fclose(file_);
        ::unlink(temp_.c_str());
    }
}

void AtomicFile::write(std::string_view text)
{
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail(target_);
}

void AtomicFile::commit()
{
    if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) fail(target_);
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        int error = errno;
        ::unlink(temp_.c_str());
        errno = error;
        fail(target_);
    }
}

void write_file_atomically(const std::string& target, std::string_view text)
{
    AtomicFile file(target);
    file.write(text);
    file.commit();
}

}  // namespace wimdesk
