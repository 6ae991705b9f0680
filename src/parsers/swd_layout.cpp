#include "swd_layout.h"

#include <cstring>

#include "error.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The encoding that the XML declaration names, empty when it names none.
std::string declared_encoding(std::string_view bytes)
{
    if (!starts_with(bytes, "<?xml")) return {};
    const std::string_view declaration = bytes.substr(0, bytes.find("?>", 0));
    const size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    size_t p = declaration.find_first_of("\"'", at);
    if (p == std::string_view::npos) return {};
    const size_t end = declaration.find(declaration[p], p + 1);
    if (end == std::string_view::npos) return {};
    return std::string(declaration.substr(p + 1, end - p - 1));
}

std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

std::string foreign_encoding(std::string_view bytes)
{
    if (starts_with(bytes, std::string_view("\x00\x00\xFE\xFF", 4)) ||
        starts_with(bytes, std::string_view("\xFF\xFE\x00\x00", 4)))
        return "UTF-32";
    if (starts_with(bytes, "\xFE\xFF") || starts_with(bytes, "\xFF\xFE")) return "UTF-16";
    if (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0')) return "UTF-16 or UTF-32";
    if (starts_with(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::string declared = declared_encoding(bytes);
    const std::string name = lower(declared);
    if (name.empty() || name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii") return {};
    return escape_controls(declared);
}

}  // namespace

void check_encoding(const std::string& filename, std::string_view bytes)
{
    const std::string encoding = foreign_encoding(bytes);
    if (!encoding.empty())
        throw Error("Cannot read " + filename + ": the file is encoded in " + encoding +
                    "; only UTF-8 and ASCII files can be read record by record");
}

std::vector<Span> one_line_spans(const VehicleBoundaries& boundaries, std::string_view bytes)
{
    std::vector<Span> spans;
    spans.reserve(boundaries.vehicles.size());
    for (const VehicleElement& v : boundaries.vehicles) {
        // Elements of other shapes are there only when the scan counted some.
        if (boundaries.not_one_per_line &&
            (bytes[v.begin + 8] != '>' || std::memchr(bytes.data() + v.begin, '\n', v.end - v.begin)))
            continue;
        spans.push_back({v.begin, v.end});
    }
    return spans;
}

std::vector<Span> readable_vehicle_spans(const std::string& filename, std::string_view bytes,
                                         const std::function<void(uint64_t done)>& scanned)
{
    check_encoding(filename, bytes);
    constexpr size_t WINDOW = size_t(4) << 20;
    const VehicleBoundaries boundaries =
        scanned ? scan_vehicle_boundaries(bytes, WINDOW, scanned) : scan_vehicle_boundaries(bytes);
    if (boundaries.cut_short()) {
        const size_t n = boundaries.vehicles.size();
        throw Error("Cannot read " + filename + ": the file is cut short " +
                    (n ? "after vehicle " + std::to_string(n) : std::string("before its first vehicle")));
    }
    std::vector<Span> spans = one_line_spans(boundaries, bytes);
    if (const size_t n = boundaries.not_one_per_line) {
        size_t first = 0;
        while (first < spans.size() && spans[first].start == boundaries.vehicles[first].begin) ++first;
        throw Error("Cannot read " + filename + ": " + std::to_string(n) + (n == 1 ? " vehicle is" : " vehicles are") +
                    " not written one per line (the first is vehicle " + std::to_string(first + 1) + ", at byte " +
                    std::to_string(boundaries.vehicles[first].begin) + ")");
    }
    return spans;
}

}  // namespace wimdesk
