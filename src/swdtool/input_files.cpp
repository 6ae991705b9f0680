#include "input_files.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "document_load.h"
#include "error.h"

namespace wimdesk {

namespace {

// `seen`: the folders on the way down, as their real paths: a link back up is not followed again.
void add_folder(const std::filesystem::path& folder, std::vector<std::string>& out,
                std::vector<std::filesystem::path>& seen)
{
    std::error_code real_ec;
    const std::filesystem::path real = std::filesystem::canonical(folder, real_ec);
    if (real_ec || std::find(seen.begin(), seen.end(), real) != seen.end()) return;
    seen.push_back(real);
    std::vector<std::filesystem::path> entries;
    for (const auto& e : std::filesystem::directory_iterator(folder)) entries.push_back(e.path());
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    for (const auto& e : entries) {
        std::error_code ec;
        if (std::filesystem::is_directory(e, ec)) {
            add_folder(e, out, seen);
            continue;
        }
        const std::string name = e.filename().string();
        auto ends = [&](std::string_view end) {
            return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
        };
        if (ends(".swd") || ends(".swd.gz")) out.push_back(e.string());
    }
    seen.pop_back();
}

}  // namespace

FileBytes::FileBytes(const std::string& path) : input_(path), name_(path)
{
    const int fd = ::open(input_.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Error(path + ": cannot open: " + std::strerror(errno));
    if (!is_compressed(path)) {
        fd_ = fd;
        return;
    }
    gz_ = gzdopen(fd, "rb");
    if (!gz_) {
        ::close(fd);
        throw std::bad_alloc();
    }
    gzbuffer(gz_, 1 << 17);
}
FileBytes::~FileBytes()
{
    if (gz_) gzclose(gz_);
    if (fd_ >= 0) ::close(fd_);
}
size_t FileBytes::read(char* buffer, size_t size)
{
    if (gz_) {
        const int n = gzread(gz_, buffer, unsigned(std::min<size_t>(size, 1u << 30)));
        if (n < 0) {
            int code = 0;
            const char* why = gzerror(gz_, &code);
            throw Error(name_ + ": cannot decompress: " + (why ? why : "zlib failed"));
        }
        return size_t(n);
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) return size_t(n);
        if (errno != EINTR) throw Error(name_ + ": cannot read: " + std::strerror(errno));
    }
}

bool is_compressed(const std::string& path) { return path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0; }

std::vector<std::string> expand_inputs(const std::vector<std::string>& given)
{
    std::vector<std::string> files;
    for (const std::string& g : given) {
        std::error_code ec;
        if (g != "-" && std::filesystem::is_directory(g, ec)) {
            std::vector<std::filesystem::path> seen;
            add_folder(g, files, seen);
        } else
            files.push_back(g);
    }
    return files;
}

std::string catalogue_for(const std::string& command, const std::string& path, const std::string& given)
{
    std::error_code ec;
    if (!given.empty()) {
        if (!std::filesystem::is_regular_file(given, ec)) throw Error(command + ": cannot read the catalogue " + given);
        return given;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    std::string classes = (folder.empty() ? std::string(".") : folder) + "/vehicle_classes.conf";
    if (!std::filesystem::is_regular_file(classes, ec))
        throw Error(command + ": " + path + " has no vehicle_classes.conf beside it (" + classes + " not found)");
    return classes;
}

namespace {

[[noreturn]] void cannot_decompress(const std::string& given, const std::string& folder, int error)
{
    std::string message = "Cannot decompress ";
    message += given;
    message += " into ";
    message += folder;
    message += ": ";
    message += std::strerror(error);
    throw Error(message);
}

}  // namespace

ReadableInput::ReadableInput(const std::string& given) : given_(given)
{
    if (!is_compressed(given)) {
        path_ = InputFile(given).path();
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        std::string name = folder + "/swdtool-gz-XXXXXX";
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0) cannot_decompress(given, folder, errno);
        ::unlink(name.c_str());
    }
    try {
        FileBytes file(given);
        std::vector<char> buffer(size_t(1) << 20);
        for (size_t n; (n = file.read(buffer.data(), buffer.size())) > 0;)
            for (size_t done = 0; done < n;) {
                const ssize_t w = ::write(fd_, buffer.data() + done, n - done);
                if (w < 0 && errno == EINTR) continue;
                if (w < 0) cannot_decompress(given, folder, errno);
                done += size_t(w);
            }
    } catch (...) {
        ::close(fd_);
        throw;
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

ReadableInput::~ReadableInput()
{
    if (fd_ >= 0) ::close(fd_);
}

std::string ReadableInput::named(const std::string& message) const
{
    if (path_ == given_ || path_.empty() || given_ == "-") return message;  // /dev/stdin says more than "-"
    std::string out = message;
    for (size_t at = out.find(path_); at != std::string::npos; at = out.find(path_, at + given_.size()))
        out.replace(at, path_.size(), given_);
    return out;
}

std::unique_ptr<SWD> read_whole(const std::string& path, const std::string& catalogue)
{
    if (!is_compressed(path)) {
        const InputFile input(path);
        return std::make_unique<SWD>(input.path(), catalogue);
    }
    FileBytes file(path);
    std::string bytes;
    for (;;) {
        const size_t had = bytes.size();
        bytes.resize(had + (size_t(1) << 20));
        const size_t n = file.read(bytes.data() + had, size_t(1) << 20);
        bytes.resize(had + n);
        if (n == 0) break;
    }
    LoadOptions options;
    options.bytes = &bytes;
    return std::make_unique<SWD>(path, catalogue, options);
}

}  // namespace wimdesk
