#include "streamed_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <future>
#include <thread>

#include "document_load.h"
#include "error.h"
#include "standard_input.h"
#include "tag_path.h"
#include "vehicle_bytes.h"
#include "vehicle_windows.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

// A few hundred vehicles: their tree is a few MB, and the windows in flight stay far below the
// memory a whole tree takes.
constexpr size_t WINDOW_BYTES = size_t(256) << 10;

size_t worker_threads() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 12); }

void add_folder(const std::filesystem::path& folder, std::vector<std::string>& out)
{
    std::vector<std::filesystem::path> entries;
    for (const auto& e : std::filesystem::directory_iterator(folder)) entries.push_back(e.path());
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    for (const auto& e : entries) {
        std::error_code ec;
        if (std::filesystem::is_directory(e, ec)) {
            add_folder(e, out);
            continue;
        }
        const std::string name = e.filename().string();
        auto ends = [&](std::string_view end) {
            return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
        };
        if (ends(".swd") || ends(".swd.gz")) out.push_back(e.string());
    }
}

// The bytes of a file, plain or through zlib.
class FileBytes {
public:
    explicit FileBytes(const std::string& path) : input_(path), name_(path)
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
    ~FileBytes()
    {
        if (gz_) gzclose(gz_);
        if (fd_ >= 0) ::close(fd_);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    size_t read(char* buffer, size_t size)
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

private:
    InputFile input_;
    std::string name_;
    int fd_ = -1;
    gzFile gz_ = nullptr;
};

std::optional<std::string> site_of(const SWD& doc)
{
    if (!doc.xml || std::string_view(reinterpret_cast<const char*>(doc.xml->name)) != "swd") return std::nullopt;
    return find_text(doc.xml, "site/name");
}

}  // namespace

bool is_compressed(const std::string& path) { return path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0; }

std::vector<std::string> expand_inputs(const std::vector<std::string>& given)
{
    std::vector<std::string> files;
    for (const std::string& g : given) {
        std::error_code ec;
        if (g != "-" && std::filesystem::is_directory(g, ec))
            add_folder(g, files);
        else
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
    const std::string classes = (folder.empty() ? std::string(".") : folder) + "/vehicle_classes.conf";
    if (!std::filesystem::is_regular_file(classes, ec))
        throw Error(command + ": " + path + " has no vehicle_classes.conf beside it (" + classes + " not found)");
    return classes;
}

ReadableInput::ReadableInput(const std::string& given)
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
        if (fd_ < 0) throw Error("Cannot decompress " + given + " into " + folder + ": " + std::strerror(errno));
        ::unlink(name.c_str());
    }
    try {
        FileBytes file(given);
        std::vector<char> buffer(size_t(1) << 20);
        for (size_t n; (n = file.read(buffer.data(), buffer.size())) > 0;)
            for (size_t done = 0; done < n;) {
                const ssize_t w = ::write(fd_, buffer.data() + done, n - done);
                if (w < 0 && errno == EINTR) continue;
                if (w < 0) throw Error("Cannot decompress " + given + " into " + folder + ": " + std::strerror(errno));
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

namespace {

using Taken = std::function<void()>;
// A window's task on a worker: its document made and worked on.
using WindowTask =
    std::function<Taken(const VehicleFrame& frame, const std::string& bytes, size_t first, size_t count)>;

// The windows of the file on the workers, their results taken in file order; the file's frame
// read at the end (`frame_site` gives its site). False when the whole read must decide.
bool run_windows(
    const std::string& path, VehicleFrame frame, const WindowTask& task, StreamedFile& out,
    const std::function<std::optional<std::string>(const VehicleFrame&, std::string_view tail)>& frame_site,
    const std::function<void(size_t done)>& progress)
{
    out = {};
    std::unique_ptr<FileBytes> file;
    try {
        file = std::make_unique<FileBytes>(path);
    } catch (const Error&) {
        return false;  // the whole read names it
    }
    VehicleWindows windows([&](char* buffer, size_t size) { return file->read(buffer, size); }, WINDOW_BYTES);
    prepare_document_parser();

    std::deque<std::future<Taken>> flight;
    const size_t most = 2 * worker_threads();
    bool failed = false;
    size_t done = 0;
    auto take_front = [&] {
        Taken take;
        try {
            take = flight.front().get();
        } catch (const Error&) {
            failed = true;  // the window does not read as the file does: the whole read decides
        }
        flight.pop_front();
        if (!failed) take();
    };
    // A fault of the file or its source makes the whole read decide; a failure of the work or of
    // taking its result (a write) is the caller's.
    auto next = [&](VehicleWindow& w) {
        try {
            return windows.next(w);
        } catch (const Error&) {
            failed = true;
            return false;
        }
    };
    VehicleWindow window;
    try {
        while (!failed && next(window)) {
            if (frame.head.empty()) frame.head = windows.head();
            done += window.count;
            flight.push_back(
                std::async(std::launch::async, [&frame, &task, bytes = std::move(window.bytes), first = window.first,
                                                count = window.count] { return task(frame, bytes, first, count); }));
            window = {};
            while (!failed && flight.size() >= most) take_front();
            if (progress) progress(done);
        }
        while (!failed && !flight.empty()) take_front();
    } catch (...) {
        flight.clear();  // waits for the workers
        throw;
    }
    flight.clear();
    if (failed || windows.vehicles() == 0) return false;
    try {
        if (frame.head.empty()) frame.head = windows.head();
        out.site = frame_site(frame, windows.tail());
    } catch (const Error&) {
        return false;
    }
    out.vehicles = windows.vehicles();
    return true;
}

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

std::optional<std::string> tree_site(xmlDocPtr doc)
{
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (!root || std::string_view(reinterpret_cast<const char*>(root->name)) != "swd") return std::nullopt;
    return find_text(root, "site/name");
}

}  // namespace

bool read_in_windows(const std::string& path, const std::string& catalogue, const WindowWork& work, StreamedFile& out,
                     const std::function<void(size_t done)>& progress)
{
    return run_windows(
        path, VehicleFrame{path, {}, catalogue},
        [&work](const VehicleFrame& frame, const std::string& bytes, size_t first, size_t count) {
            const std::unique_ptr<SWD> doc = read_vehicles_from_bytes(frame, bytes, count);
            return work(WindowPart{*doc, first});
        },
        out, [](const VehicleFrame& frame, std::string_view tail) { return site_of(*read_frame(frame, tail)); },
        progress);
}

bool read_trees_in_windows(const std::string& path, bool equalise, const TreeWork& work, StreamedFile& out)
{
    return run_windows(
        path, VehicleFrame{path, {}, {}},
        [&work, equalise](const VehicleFrame& frame, const std::string& bytes, size_t first, size_t count) {
            const std::unique_ptr<xmlDoc, DocFree> doc(parse_vehicles_from_bytes(frame, bytes, count, equalise));
            return work(select_elements(xmlDocGetRootElement(doc.get()), "site/vehicles/vehicle"), first);
        },
        out,
        [](const VehicleFrame& frame, std::string_view tail) {
            const std::unique_ptr<xmlDoc, DocFree> doc(parse_frame(frame, tail));
            return tree_site(doc.get());
        },
        {});
}

bool for_each_file(const std::vector<std::string>& files, const std::string& prefix,
                   const std::function<void(const std::string& file)>& each)
{
    if (files.size() == 1) {
        each(files.front());
        return true;
    }
    bool all = true;
    for (const std::string& file : files) {
        try {
            each(file);
        } catch (const Error& e) {
            std::fprintf(stderr, "%s%s\n", prefix.c_str(), escape_controls(e.what()).c_str());
            all = false;
        }
    }
    return all;
}

namespace {

// Files below this many bytes on disk (a few thousand vehicles, a tree of some 15 MB) are answered
// several at once; a larger one fills the cores
// by itself with its windows.
constexpr uint64_t SMALL_FILE = uint64_t(1) << 20;

bool small_file(const std::string& path)
{
    std::error_code ec;
    if (path == "-" || !std::filesystem::is_regular_file(path, ec)) return false;
    const uint64_t size = std::filesystem::file_size(path, ec);
    return !ec && size * (is_compressed(path) ? 8 : 1) < SMALL_FILE;
}

// What a file answered: its text, or the failure.
struct Answered {
    bool wrote = false;
    std::string text;
    std::exception_ptr failure;
};

}  // namespace

bool answer_files(const std::vector<std::string>& files, const std::string& prefix, const FileAnswer& answer,
                  const ChunkSink& put, const Prologue& prologue)
{
    // The answer streamed, its prologue before its first piece.
    auto direct = [&](const std::string& file) {
        bool wrote = false;
        answer(
            file,
            [&](std::string_view text) {
                if (!wrote && prologue) put(prologue(file));
                wrote = true;
                put(text);
            },
            true);
    };
    if (files.size() == 1) {
        direct(files.front());
        return true;
    }
    bool all = true;
    auto failed = [&](const std::exception_ptr& failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const Error& e) {
            std::fprintf(stderr, "%s%s\n", prefix.c_str(), escape_controls(e.what()).c_str());
            all = false;
        }
    };
    std::deque<std::pair<std::string, std::future<Answered>>> flight;
    auto take_front = [&] {
        Answered a = flight.front().second.get();
        const std::string file = std::move(flight.front().first);
        flight.pop_front();
        if (a.failure) return failed(a.failure);
        if (a.wrote && prologue) put(prologue(file));
        if (a.wrote) put(a.text);
    };
    try {
        for (const std::string& file : files) {
            if (!small_file(file)) {
                while (!flight.empty()) take_front();
                try {
                    direct(file);
                } catch (const Error&) {
                    failed(std::current_exception());
                }
                continue;
            }
            flight.emplace_back(file, std::async(std::launch::async, [&answer, file] {
                                    Answered a;
                                    try {
                                        answer(
                                            file,
                                            [&a](std::string_view text) {
                                                a.wrote = true;
                                                a.text += text;
                                            },
                                            false);
                                    } catch (const Error&) {
                                        a.failure = std::current_exception();
                                    }
                                    return a;
                                }));
            while (flight.size() >= worker_threads()) take_front();
        }
        while (!flight.empty()) take_front();
    } catch (...) {
        flight.clear();  // waits for the workers
        throw;
    }
    return all;
}

}  // namespace wimdesk
