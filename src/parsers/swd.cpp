#include "swd.h"

#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <system_error>

#include "codec_diagnostics.h"
#include "error.h"
#include "mapped_file.h"
#include "replacing_file.h"
#include "swd_batches.h"
#include "swd_layout.h"
#include "swd_tag_generators.h"
#include "swd_tag_parsers.h"
#include "xml_references.h"

namespace wimdesk {

namespace {

std::string system_message(int error) { return std::generic_category().message(error); }

[[noreturn]] void fail_with_errno(const std::string& what, const std::string& filename)
{
    int error = errno;
    throw Error(what + " " + filename + ": " + system_message(error));
}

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

}  // namespace

std::string VehicleReadError::where() const { return position_text(vehicle, span); }

// ---- writer ----------------------------------------------------------------------------------

std::string swd_head(const std::string& sitename)
{
    std::string name;
    try {
        name = xml_element("name", Text(sitename));
    } catch (const Error& e) {
        throw Error(std::string("The site name: ") + e.what());
    }
    return "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    " + name + "\n    <vehicles>\n";
}

void append_swd_vehicle_line(std::string& text, const VehicleRecord& vehicle, size_t number)
{
    text += "      ";
    try {
        text += generate_xml_vehicle(vehicle);
    } catch (const Error& e) {
        throw Error("Vehicle " + std::to_string(number) + ": " + e.what());
    }
    text += '\n';
}

const char* swd_tail() { return "    </vehicles>\n  </site>\n</swd>\n"; }

void write_swd_text(const ChunkSink& put, const RecordSource& next, const std::string& sitename)
{
    put(swd_head(sitename));
    std::string line;
    size_t number = 0;
    while (const VehicleRecord* vehicle = next()) {
        line.clear();
        append_swd_vehicle_line(line, *vehicle, ++number);
        put(line);
    }
    put(swd_tail());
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

std::vector<VehicleRecord> parse_swd(const std::string& filename, double g, const ParseProgress& progress)
{
    const SwdVehicles vehicles(filename);
    std::vector<VehicleRecord> records;
    records.reserve(vehicles.size());
    using Batch = std::vector<VehicleRecord>;
    vehicles.read<Batch>(
        g, [](Batch& batch, size_t) { return std::move(batch); },
        [&](Batch& batch, size_t) { std::move(batch.begin(), batch.end(), std::back_inserter(records)); }, progress);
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
