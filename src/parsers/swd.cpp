#include "swd.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "codec_diagnostics.h"
#include "error.h"
#include "replacing_file.h"
#include "swd_layout.h"
#include "swd_tag_generators.h"
#include "swd_tag_parsers.h"
#include "xml_references.h"

namespace wimdesk {

namespace {

constexpr unsigned WORKERS = 12;

std::string system_message(int error) { return std::generic_category().message(error); }

[[noreturn]] void fail_with_errno(const std::string& what, const std::string& filename)
{
    int error = errno;
    throw Error(what + " " + filename + ": " + system_message(error));
}

// The whole file, mapped read-only for one scan.
class MappedFile {
public:
    explicit MappedFile(const std::string& filename)
    {
        fd_ = ::open(filename.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) fail_with_errno("Cannot open", filename);
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            int error = errno;
            ::close(fd_);
            throw Error("Cannot open " + filename + ": " + system_message(error));
        }
        size_ = size_t(st.st_size);
        if (size_ == 0) {
            ::close(fd_);
            throw Error("Cannot read " + filename + ": the file is empty");
        }
        void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
        if (map == MAP_FAILED) {
            int error = errno;
            ::close(fd_);
            throw Error("Cannot map " + filename + ": " + system_message(error));
        }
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

private:
    int fd_ = -1;
    const char* data_ = nullptr;
    size_t size_ = 0;
};

const char* find_bytes(const char* first, const char* last, const std::string& needle)
{
    if (first >= last) return nullptr;
    return static_cast<const char*>(::memmem(first, size_t(last - first), needle.data(), needle.size()));
}

std::vector<Span> scan_shortest_on_line(const char* data, size_t size, const TagPattern& p)
{
    std::vector<Span> spans;
    const char* end = data + size;
    const char* pos = data;
    const char* line_end = data;  // the first line feed at or after the last body start, or end
    while (const char* start = find_bytes(pos, end, p.start)) {
        const char* body = start + p.start.size();
        if (line_end < body) {
            const void* nl = body < end ? std::memchr(body, '\n', size_t(end - body)) : nullptr;
            line_end = nl ? static_cast<const char*>(nl) : end;
        }
        if (const char* close = find_bytes(body, line_end, p.end)) {
            spans.push_back({uint64_t(start - data), uint64_t(close + p.end.size() - data)});
            pos = close + p.end.size();
        } else {
            // Every start before this line feed meets it before an end text: go past it.
            if (line_end == end) break;
            pos = line_end + 1;
        }
    }
    return spans;
}

// Matches that may span lines: each start text to the first end text after it. With
// first_only the scan stops at the first match.
std::vector<Span> scan_shortest(const char* data, size_t size, const TagPattern& p, bool first_only)
{
    std::vector<Span> spans;
    const char* end = data + size;
    const char* pos = data;
    while (const char* start = find_bytes(pos, end, p.start)) {
        const char* close = find_bytes(start + p.start.size(), end, p.end);
        if (!close) break;
        spans.push_back({uint64_t(start - data), uint64_t(close + p.end.size() - data)});
        if (first_only) break;
        pos = close + p.end.size();
    }
    return spans;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr open_for_reading(const std::string& filename)
{
    FilePtr file(std::fopen(filename.c_str(), "rbe"));
    if (!file) fail_with_errno("Cannot open", filename);
    std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 20);
    return file;
}

std::string position_text(size_t index, const Span& span)
{
    return "Vehicle " + std::to_string(index + 1) + " (byte " + std::to_string(span.start) + ")";
}

// The next free name beside the target; created exclusively, with the permissions that a new
// file of the umask gets.
}  // namespace

std::string VehicleReadError::where() const { return position_text(vehicle, span); }

// ---- writer ----------------------------------------------------------------------------------

void write_swd_text(const ChunkSink& put, const RecordSource& next, const std::string& sitename)
{
    std::string name;
    try {
        name = xml_element("name", Text(sitename));
    } catch (const Error& e) {
        throw Error(std::string("The site name: ") + e.what());
    }
    put("<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    " + name + "\n    <vehicles>\n");
    std::string line;
    size_t number = 0;
    while (const VehicleRecord* vehicle = next()) {
        ++number;
        line = "      ";
        try {
            line += generate_xml_vehicle(*vehicle);
        } catch (const Error& e) {
            throw Error("Vehicle " + std::to_string(number) + ": " + e.what());
        }
        line += '\n';
        put(line);
    }
    put("    </vehicles>\n  </site>\n</swd>\n");
}

void write_swd(const std::vector<VehicleRecord>& vehicles, const std::string& filename, const std::string& sitename)
{
    write_file_replacing(filename, [&](const ChunkSink& put) {
        size_t i = 0;
        write_swd_text(
            put, [&]() { return i < vehicles.size() ? &vehicles[i++] : nullptr; }, sitename);
    });
}

// ---- span scanner ----------------------------------------------------------------------------

const TagPattern& vehicle_pattern()
{
    static const TagPattern pattern{"<vehicle>", "</vehicle>", TagPattern::Extent::shortest_on_line};
    return pattern;
}

const TagPattern& name_pattern()
{
    static const TagPattern pattern{"<name>", "</name>", TagPattern::Extent::shortest};
    return pattern;
}

std::vector<Span> get_tag_bytes(const std::string& filename, const TagPattern& tag_regex)
{
    if (tag_regex.start.empty() || tag_regex.end.empty()) throw Error("A tag pattern needs a start and an end text");
    MappedFile map(filename);
    if (tag_regex.extent == TagPattern::Extent::shortest)
        return scan_shortest(map.data(), map.size(), tag_regex, false);
    return scan_shortest_on_line(map.data(), map.size(), tag_regex);
}

std::vector<Span> get_vehicles_bytes(const std::string& filename)
{
    MappedFile map(filename);
    const std::string_view bytes(map.data(), map.size());
    return one_line_spans(scan_vehicle_boundaries(bytes), bytes);
}

namespace {

std::vector<Span> checked_vehicle_spans(const std::string& filename)
{
    MappedFile map(filename);
    return readable_vehicle_spans(filename, std::string_view(map.data(), map.size()));
}

}  // namespace

std::string get_site_name(const std::string& filename)
{
    std::string raw;
    {
        MappedFile map(filename);
        check_encoding(filename, std::string_view(map.data(), map.size()));
        const TagPattern& p = name_pattern();
        std::vector<Span> match = scan_shortest(map.data(), map.size(), p, true);
        if (match.empty()) throw Error("Cannot find the 'name' tag in the xml");
        raw.assign(map.data() + match[0].start + p.start.size(),
                   size_t(match[0].end - match[0].start - p.start.size() - p.end.size()));
    }
    return resolve_xml_references(raw);
}

VehicleStringGenerator::VehicleStringGenerator(std::FILE* file, std::vector<Span> veh_bytes)
    : file_(file), spans_(std::move(veh_bytes))
{}

std::optional<std::string> VehicleStringGenerator::next()
{
    if (index_ >= spans_.size()) return std::nullopt;
    const Span& span = spans_[index_++];
    std::string text(size_t(span.end - span.start), '\0');
    if (::fseeko(file_, off_t(span.start), SEEK_SET) != 0 ||
        std::fread(text.data(), 1, text.size(), file_) != text.size())
        throw Error(position_text(index_ - 1, span) + ": cannot read its bytes (the file changed?)");
    return text;
}

VehicleStringGenerator vehicle_string_generator(std::FILE* file, std::vector<Span> veh_bytes)
{
    return VehicleStringGenerator(file, std::move(veh_bytes));
}

// ---- all records at once ---------------------------------------------------------------------

namespace {

// The spans lie in file order: one read from the first to the last takes them all in, far
// faster than a read for each of a million vehicles; each text is a view into `bytes`.
std::vector<std::string_view> read_vehicle_texts(const std::string& filename, const std::vector<Span>& spans,
                                                 std::string& bytes)
{
    std::vector<std::string_view> texts;
    texts.reserve(spans.size());
    if (spans.empty()) return texts;
    const uint64_t first = spans.front().start;
    bytes.resize(size_t(spans.back().end - first));
    FilePtr file = open_for_reading(filename);
    if (std::fseek(file.get(), long(first), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        fail_with_errno("Cannot read", filename);
    for (const Span& span : spans)
        texts.emplace_back(bytes.data() + (span.start - first), size_t(span.end - span.start));
    return texts;
}

// WORKERS threads take chunks of vehicle texts in order and parse them into `records`; the first
// failure in file order wins.
class ParallelParse {
public:
    ParallelParse(const std::vector<std::string_view>& texts, double g, std::vector<VehicleRecord>& records)
        : texts_(texts), g_(g), records_(records), total_(texts.size())
    {}

    void run(const ParseProgress& progress)
    {
        std::vector<std::thread> pool;
        pool.reserve(WORKERS);
        try {
            for (unsigned i = 0; i < WORKERS; ++i) pool.emplace_back([this] { work(); });
        } catch (...) {
            stop_ = true;
            for (std::thread& t : pool) t.join();
            throw;
        }
        if (progress) report_until_done(progress);
        for (std::thread& t : pool) t.join();
    }

    size_t first_failure() const { return first_failure_.load(); }
    const std::string& failure_message() const { return failure_message_; }

private:
    static constexpr size_t CHUNK = 64;

    void fail(size_t index, std::string message)
    {
        std::lock_guard<std::mutex> lock(failure_mutex_);
        if (index < first_failure_.load()) {
            first_failure_.store(index);
            failure_message_ = std::move(message);
        }
    }

    void parse_one(size_t i)
    {
        try {
            const DiagnosticVehicle where(i);
            records_[i] = parse_vehicle_xml(texts_[i], g_);
        } catch (const std::exception& e) {
            fail(i, e.what());
        } catch (...) {
            fail(i, "unknown error");
        }
        done_.fetch_add(1, std::memory_order_relaxed);
    }

    void parse_chunks()
    {
        for (;;) {
            size_t begin = next_index_.fetch_add(CHUNK);
            if (begin >= total_ || stop_.load()) return;
            size_t end = std::min(total_, begin + CHUNK);
            for (size_t i = begin; i < end; ++i) {
                // Indices are handed out in order, so every vehicle before a failure is still read
                // and the failure reported is the first in file order.
                if (i > first_failure_.load()) return;
                parse_one(i);
            }
        }
    }

    void work()
    {
        parse_chunks();
        std::lock_guard<std::mutex> lock(running_mutex_);
        if (--running_ == 0) all_done_.notify_one();
    }

    // The caller sleeps between progress reports; the last worker to finish wakes it.
    void report_until_done(const ParseProgress& progress)
    {
        std::unique_lock<std::mutex> lock(running_mutex_);
        while (running_ > 0 && done_.load() < total_ && first_failure_.load() == SIZE_MAX) {
            lock.unlock();
            progress(done_.load(), total_);
            lock.lock();
            all_done_.wait_for(lock, std::chrono::milliseconds(200), [&] { return running_ == 0; });
        }
    }

    const std::vector<std::string_view>& texts_;
    const double g_;
    std::vector<VehicleRecord>& records_;
    const size_t total_;
    std::atomic<size_t> next_index_{0};
    std::atomic<size_t> done_{0};
    std::atomic<size_t> first_failure_{SIZE_MAX};
    std::atomic<bool> stop_{false};
    std::mutex failure_mutex_;
    std::string failure_message_;
    std::mutex running_mutex_;
    std::condition_variable all_done_;
    size_t running_ = WORKERS;
};

}  // namespace

std::vector<VehicleRecord> parse_swd(const std::string& filename, double g, const ParseProgress& progress)
{
    prepare_xml_parser();
    std::vector<Span> spans = checked_vehicle_spans(filename);  // the map is released on return
    std::string bytes;
    const std::vector<std::string_view> texts = read_vehicle_texts(filename, spans, bytes);
    std::vector<VehicleRecord> records(texts.size());
    ParallelParse parse(texts, g, records);
    parse.run(progress);
    if (size_t failed = parse.first_failure(); failed != SIZE_MAX)
        throw VehicleReadError(parse.failure_message(), failed, spans[failed]);
    if (progress) progress(texts.size(), texts.size());
    return records;
}

// ---- one record at a time --------------------------------------------------------------------

struct SwdRecordGenerator::State {
    FilePtr file;
    VehicleStringGenerator reader;
};

SwdRecordGenerator::SwdRecordGenerator(std::string filename, double g) : filename_(std::move(filename)), g_(g) {}
SwdRecordGenerator::SwdRecordGenerator(SwdRecordGenerator&&) noexcept = default;
SwdRecordGenerator& SwdRecordGenerator::operator=(SwdRecordGenerator&&) noexcept = default;
SwdRecordGenerator::~SwdRecordGenerator() = default;

std::optional<VehicleRecord> SwdRecordGenerator::next()
{
    if (finished_) return std::nullopt;
    try {
        if (!state_) {
            prepare_xml_parser();
            std::vector<Span> spans = checked_vehicle_spans(filename_);
            FilePtr file = open_for_reading(filename_);
            VehicleStringGenerator reader(file.get(), std::move(spans));
            state_ = std::make_unique<State>(State{std::move(file), std::move(reader)});
        }
        std::optional<std::string> text = state_->reader.next();
        if (!text) {
            finished_ = true;
            state_.reset();
            return std::nullopt;
        }
        try {
            const DiagnosticVehicle where(state_->reader.position() - 1);
            return parse_vehicle_xml(*text, g_);
        } catch (const std::exception& e) {
            throw VehicleReadError(e.what(), state_->reader.position() - 1, state_->reader.current_span());
        }
    } catch (...) {
        finished_ = true;
        state_.reset();
        throw;
    }
}

SwdRecordGenerator parse_swd_gen(const std::string& filename, double g) { return SwdRecordGenerator(filename, g); }

}  // namespace wimdesk
