#include "standard_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "error.h"

namespace wimdesk {

namespace {

std::string temporary_folder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

[[noreturn]] void cannot_copy(const std::string& folder, int error)
{
    throw Error("Cannot copy the standard input into " + folder + ": " + std::strerror(error));
}

int unnamed_file(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = folder + "/swdtool-stdin-XXXXXX";  // where the file system has no O_TMPFILE
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) cannot_copy(folder, errno);
    ::unlink(name.c_str());
    return fd;
}

}  // namespace

InputFile::InputFile(const std::string& given) : path_(given)
{
    if (given != "-") return;
    path_ = "/dev/stdin";
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) return;
    const std::string folder = temporary_folder();
    struct Closing {
        int fd;
        ~Closing() { ::close(fd); }
    } copy{unnamed_file(folder)};
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Error(std::string("Cannot read the standard input: ") + std::strerror(errno));
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(copy.fd, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) cannot_copy(folder, errno);
            done += w;
        }
    }
    if (::dup2(copy.fd, STDIN_FILENO) < 0) cannot_copy(folder, errno);
}

}  // namespace wimdesk
