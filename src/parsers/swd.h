#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "replacing_file.h"
#include "vehicle_record.h"

// Whole SWD files: the record writer's file, the byte-span scanner and the two file readers.
namespace wimdesk {

// Writes the file beside the target and renames it over the target once every byte is on
// disk, so a failed write leaves the target as it was.
void write_swd(const std::vector<VehicleRecord>& vehicles, const std::string& filename, const std::string& sitename);

// The text write_swd writes, handed to `put` piece by piece, with the vehicles that `next` gives
// until it gives none (each pointer needs to hold only until the next call): a writer that makes
// its records as it goes holds one at a time.
using RecordSource = std::function<const VehicleRecord*()>;
void write_swd_text(const ChunkSink& put, const RecordSource& next, const std::string& sitename);

// The pieces of that text, for writers that make the vehicles' lines elsewhere: the head up to
// the vehicles list (throws for a site name no file can hold), one vehicle's line appended to
// `text` (its failure names the 1-based `number`), and the tail.
std::string swd_head(const std::string& sitename);
void append_swd_vehicle_line(std::string& text, const VehicleRecord& vehicle, size_t number);
const char* swd_tail();

// A span of bytes in a file: [start, end).
struct Span {
    uint64_t start = 0;
    uint64_t end = 0;
    friend bool operator==(const Span& a, const Span& b) { return a.start == b.start && a.end == b.end; }
};

// A fixed start and end text; a match runs from the start text to the end text after it.
struct TagPattern {
    enum class Extent {
        shortest_on_line,  // to the first end text, no line feed in between
        shortest,          // to the first end text, line feeds included
    };
    std::string start;
    std::string end;
    Extent extent = Extent::shortest_on_line;
};

// "<vehicle>" ... first "</vehicle>" on the same line.
const TagPattern& vehicle_pattern();
// "<name>" ... first "</name>" after it. (To the last "</name>" of the file, a name element
// inside a vehicle would run the site name over every vehicle before it.)
const TagPattern& name_pattern();

// The character data of site/name, references resolved. Throws "Cannot find the 'name' tag in
// the xml" when there is none.
std::string get_site_name(const std::string& filename);

// Spans of the pattern's matches in file order; a scan goes on after each match's end.
std::vector<Span> get_tag_bytes(const std::string& filename, const TagPattern& tag_regex);
std::vector<Span> get_vehicles_bytes(const std::string& filename);

// A vehicle that the record reader could not read: the reader's own message, unchanged, and
// where the vehicle stands in the file.
class VehicleReadError : public Error {
public:
    VehicleReadError(const std::string& message, size_t vehicle, Span span)
        : Error(message), vehicle(vehicle), span(span)
    {}
    // "Vehicle 1234 (byte 567890)": the 1-based number and the offset of its start tag.
    std::string where() const;

    size_t vehicle;  // 0-based, in file order
    Span span;
};

// Reads the bytes of each span from an open file, one span at a time, in order.
class VehicleStringGenerator {
public:
    VehicleStringGenerator(std::FILE* file, std::vector<Span> veh_bytes);
    // The next span's bytes, or nothing after the last.
    std::optional<std::string> next();
    // The span that next() handed out last.
    const Span& current_span() const { return spans_[index_ - 1]; }
    size_t position() const { return index_; }

private:
    std::FILE* file_;
    std::vector<Span> spans_;
    size_t index_ = 0;
};
VehicleStringGenerator vehicle_string_generator(std::FILE* file, std::vector<Span> veh_bytes);

// Called in the calling thread while the workers parse: vehicles done, vehicles in all.
using ParseProgress = std::function<void(size_t done, size_t total)>;

// Every vehicle of the file, in file order, parsed by a pool of 12 workers. Of the vehicles that
// fail, the first in file order is reported, as a VehicleReadError.
std::vector<VehicleRecord> parse_swd(const std::string& filename, double g, const ParseProgress& progress = {});

// The vehicles of the file one at a time, in the calling thread. Nothing is read before the
// first record is asked for; a failing vehicle ends the sequence with its VehicleReadError.
class SwdRecordGenerator {
public:
    SwdRecordGenerator(std::string filename, double g);
    SwdRecordGenerator(SwdRecordGenerator&&) noexcept;
    SwdRecordGenerator& operator=(SwdRecordGenerator&&) noexcept;
    ~SwdRecordGenerator();

    std::optional<VehicleRecord> next();

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = VehicleRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const VehicleRecord*;
        using reference = const VehicleRecord&;

        iterator() = default;
        explicit iterator(SwdRecordGenerator* owner) : owner_(owner) { advance(); }
        reference operator*() const { return *current_; }
        pointer operator->() const { return &*current_; }
        iterator& operator++()
        {
            advance();
            return *this;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.owner_ == b.owner_; }
        friend bool operator!=(const iterator& a, const iterator& b) { return !(a == b); }

    private:
        void advance()
        {
            current_ = owner_->next();
            if (!current_) owner_ = nullptr;
        }
        SwdRecordGenerator* owner_ = nullptr;
        std::optional<VehicleRecord> current_;
    };
    iterator begin() { return iterator(this); }
    iterator end() { return iterator(); }

private:
    struct State;
    std::string filename_;
    double g_;
    std::unique_ptr<State> state_;
    bool finished_ = false;
};

SwdRecordGenerator parse_swd_gen(const std::string& filename, double g = 9.81);

}  // namespace wimdesk
