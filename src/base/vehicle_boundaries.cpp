#include "vehicle_boundaries.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace wimdesk {

namespace {

constexpr std::string_view START = "<vehicle";
constexpr std::string_view END = "</vehicle";
// How far the cuts of the parallel parse look around their targets.
constexpr size_t LOOK = size_t(1) << 16;

// A search that found nothing; distinct from the end of the bytes, where a match may end.
constexpr size_t NONE = SIZE_MAX;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class Scanner {
public:
    // `after_vehicles`: the bytes follow vehicles scanned before them (a window's last part).
    explicit Scanner(std::string_view bytes, bool after_vehicles = false)
        : data_(bytes.data()), size_(bytes.size()), after_vehicles_(after_vehicles)
    {}

    VehicleBoundaries scan()
    {
        VehicleBoundaries out;
        size_t pos = 0;
        for (;;) {
            const size_t start = next_start_tag(pos);
            if (start == size_) break;
            ++out.starts;
            pos = read_vehicle(start, out);
            if (pos == NONE) break;
        }
        if (out.starts == out.vehicles.size()) close_document(out);
        return out;
    }

    // The first start tag at or after `from` and before `limit`, seen from the last vehicle end
    // before `from`, which is taken to stand outside markup unless a closing "-->", "]]>" or
    // "?>" without its opening follows it; NONE when there is none.
    size_t cut_at(size_t from, size_t limit)
    {
        constexpr std::string_view LAST_END = "</vehicle>";
        const size_t window = from > LOOK ? from - LOOK : 0;
        const size_t last_end = std::string_view(data_ + window, from - window).rfind(LAST_END);
        size_t origin = last_end == std::string_view::npos ? window : window + last_end + LAST_END.size();
        size_t p = origin;
        for (;;) {
            const size_t at = std::min(next_start_tag(p), limit);
            // Through the candidate's end tag: a comment that holds it closes after it.
            const std::string_view ahead(data_ + at, std::min(LOOK, limit - at));
            const size_t seen = std::min(at + std::min(ahead.size(), ahead.find(END)), origin + 2 * LOOK);
            const size_t stray = stray_closer(origin, std::max(origin, seen));
            if (stray != NONE) {
                origin = p = stray;
                continue;
            }
            if (at == limit) return NONE;
            if (at >= from) return at;
            p = at + START.size();  // the vehicle that holds `from`
        }
    }

private:
    size_t find(std::string_view needle, size_t from) const
    {
        if (from >= size_) return size_;
        const void* hit = ::memmem(data_ + from, size_ - from, needle.data(), needle.size());
        return hit ? size_t(static_cast<const char*>(hit) - data_) : size_;
    }

    // The next "<vehicle" start tag outside markup (not "<vehicles" or another name), size_
    // when there is none; one cut off after its name counts.
    size_t next_start_tag(size_t pos)
    {
        for (;;) {
            const size_t start = next_start(pos);
            if (start == size_) return size_;
            const size_t after = start + START.size();
            if (after == size_ || data_[after] == '>' || data_[after] == '/' || is_blank(data_[after])) return start;
            pos = after;
        }
    }

    // The next "<vehicle" outside markup. Between two vehicles stand only blanks: when the next
    // "<" begins the start tag, no markup can stand before it.
    size_t next_start(size_t pos)
    {
        if (pos < size_) {
            const void* lt = std::memchr(data_ + pos, '<', size_ - pos);
            if (!lt) return size_;
            const size_t at = size_t(static_cast<const char*>(lt) - data_);
            if (std::string_view(data_ + at, size_ - at).substr(0, START.size()) == START) return at;
        }
        return find_outside_markup(START, pos);
    }

    // Adds the vehicle element whose start tag begins at `start`; one past its end, NONE when the
    // bytes end inside it.
    size_t read_vehicle(size_t start, VehicleBoundaries& out)
    {
        const size_t after = start + START.size();
        if (after == size_) return NONE;
        const bool plain = data_[after] == '>';
        if (plain) {
            // The common case: the end tag comes before any line break or markup.
            const size_t stop = find_line_stop(after + 1);
            if (stop != NONE && data_[stop] == '<' && data_[stop + 1] == '/') {
                const size_t end = end_tag_close(stop + END.size());
                if (end != NONE) {
                    out.vehicles.push_back({start, end});
                    return end;
                }
            }
        }
        const size_t tag_end = plain ? after + 1 : end_of_start_tag(after);
        if (tag_end == NONE) return NONE;
        if (!plain && data_[tag_end - 2] == '/') {
            out.vehicles.push_back({start, tag_end});
            ++out.not_one_per_line;
            return tag_end;
        }
        const size_t end = find_end_tag(END, tag_end);
        if (end == NONE) return NONE;
        out.vehicles.push_back({start, end});
        if (!plain || std::memchr(data_ + start, '\n', end - start)) ++out.not_one_per_line;
        return end;
    }

    bool opens_markup(size_t i) const { return data_[i] == '<' && (data_[i + 1] == '!' || data_[i + 1] == '?'); }

    // The first "<!" or "<?" in [from, limit), NONE when there is none.
    size_t find_markup(size_t from, size_t limit) const { return find_stop<false>(from, limit); }

    // The first line feed, markup or "</vehicle" at or after `from`, NONE when there is none:
    // one pass over a vehicle's bytes decides whether it is a plain one-line element.
    size_t find_line_stop(size_t from) const { return find_stop<true>(from, size_); }

    // The first markup in [from, limit), and with LINE also the first line feed or "</vehicle".
    template <bool LINE>
    size_t find_stop(size_t from, size_t limit) const
    {
        size_t p = from;
#ifdef __SSE2__
        // Markup alone: a "<" before "!" or "?", exact. With LINE, candidates from one load each:
        // a line feed; a "!" or "?" (markup when "<" stands before it); a "<" with an "e" eight
        // bytes on, as in "</vehicle". They are checked one by one; in a vehicle's bytes there
        // are few besides the end tag.
        const __m128i lt = _mm_set1_epi8('<');
        const __m128i bang = _mm_set1_epi8('!');
        const __m128i question = _mm_set1_epi8('?');
        constexpr size_t reach = LINE ? END.size() : 1;
        for (; p + 16 <= limit && p + 16 + reach <= size_; p += 16) {
            const __m128i a = load(p);
            __m128i marks;
            if constexpr (LINE) {
                const __m128i c = load(p + END.size() - 1);
                marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, _mm_set1_epi8('\n')),
                                                  _mm_or_si128(_mm_cmpeq_epi8(a, bang), _mm_cmpeq_epi8(a, question))),
                                     _mm_and_si128(_mm_cmpeq_epi8(a, lt), _mm_cmpeq_epi8(c, _mm_set1_epi8('e'))));
            } else {
                const __m128i b = load(p + 1);
                marks = _mm_and_si128(_mm_cmpeq_epi8(a, lt),
                                      _mm_or_si128(_mm_cmpeq_epi8(b, bang), _mm_cmpeq_epi8(b, question)));
            }
            for (unsigned hits = unsigned(_mm_movemask_epi8(marks)); hits; hits &= hits - 1) {
                const size_t i = p + size_t(__builtin_ctz(hits));
                if (!LINE) return i;
                const size_t stop = line_candidate(i, from);
                if (stop != NONE) return stop;
            }
        }
#endif
        for (; p < limit; ++p)
            if (stops_at<LINE>(p)) return p;
        return NONE;
    }

    // Where a candidate of the line search stops it, NONE for none.
    size_t line_candidate(size_t i, size_t from) const
    {
        if (data_[i] == '\n') return i;
        if (data_[i] == '<') return std::memcmp(data_ + i, END.data(), END.size()) == 0 ? i : NONE;
        return i > from && data_[i - 1] == '<' ? i - 1 : NONE;
    }

    template <bool LINE>
    bool stops_at(size_t p) const
    {
        if (p + 1 < size_ && opens_markup(p)) return true;
        return LINE && (data_[p] == '\n' || std::string_view(data_ + p, size_ - p).substr(0, END.size()) == END);
    }

#ifdef __SSE2__
    __m128i load(size_t at) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + at)); }
#endif

    // One past the first "-->", "]]>" or "?>" in [from, to) that no opening in [from, to)
    // stands before; NONE when there is none.
    size_t stray_closer(size_t from, size_t to) const
    {
        const std::string_view span(data_ + from, to - from);
        size_t first = NONE;
        for (auto [open, close] : {std::pair{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}}) {
            const size_t c = span.find(close);
            if (c != std::string_view::npos && c < span.find(open))
                first = std::min(first, from + c + std::string_view(close).size());
        }
        return first;
    }

    // One past the markup that starts at `at`; NONE when it is not closed.
    size_t skip_markup(size_t at) const
    {
        const std::string_view rest(data_ + at, size_ - at);
        auto past = [&](std::string_view close, size_t from) {
            const size_t hit = find(close, from);
            return hit == size_ ? NONE : hit + close.size();
        };
        if (rest.substr(0, 4) == "<!--") return past("-->", at + 4);
        if (rest.substr(0, 9) == "<![CDATA[") return past("]]>", at + 9);
        if (rest.substr(0, 2) == "<?") return past("?>", at + 2);
        return end_of_declaration(at + 2);
    }

    // "<!DOCTYPE ... [ ... ]>": quoted text and an internal subset with its comments may hold ">".
    size_t end_of_declaration(size_t p) const { return past_closing_bracket(p, true); }

    // One past the first ">" from `p` that no quoted text holds (and, in a declaration, no
    // internal subset nor comment of it); NONE when there is none.
    size_t past_closing_bracket(size_t p, bool declaration) const
    {
        int depth = 0;
        char quote = 0;
        for (; p < size_; ++p) {
            const char c = data_[p];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>' && depth <= 0) {
                return p + 1;
            } else if (!declaration) {
                continue;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                --depth;
            } else if (c == '<' && std::string_view(data_ + p, size_ - p).substr(0, 4) == "<!--") {
                const size_t close = find("-->", p + 4);
                if (close == size_) return NONE;
                p = close + 2;
            }
        }
        return NONE;
    }

    // The next `needle` that no markup hides.
    size_t find_outside_markup(std::string_view needle, size_t from)
    {
        size_t p = from;
        size_t hit = find(needle, p);
        for (;;) {
            if (hit == size_) return size_;
            const size_t markup = find_markup(p, hit);
            if (markup == NONE) return hit;
            p = skip_markup(markup);
            if (p == NONE) return size_;
            if (hit < p) hit = find(needle, p);  // only then: many comments before one far match stay linear
        }
    }

    // One past the ">" of the end tag `</name` blanks `>` next after `from` (end tags of longer
    // names that begin alike are passed over); NONE when there is none.
    size_t find_end_tag(std::string_view prefix, size_t from)
    {
        size_t p = from;
        for (;;) {
            const size_t hit = find_outside_markup(prefix, p);
            if (hit == size_) return NONE;
            const size_t close = end_tag_close(hit + prefix.size());
            if (close != NONE) return close;
            p = hit + prefix.size();
        }
    }

    // One past ">" when only blanks stand between `p` and it.
    size_t end_tag_close(size_t p) const
    {
        while (p < size_ && is_blank(data_[p])) ++p;
        return p < size_ && data_[p] == '>' ? p + 1 : NONE;
    }

    // One past the ">" of a start tag whose attributes begin at `p`; quoted values may hold ">".
    size_t end_of_start_tag(size_t p) const { return past_closing_bracket(p, false); }

    size_t skip_blanks_and_markup(size_t p)
    {
        for (;;) {
            while (p < size_ && is_blank(data_[p])) ++p;
            if (p + 1 < size_ && opens_markup(p))
                p = skip_markup(p);
            else
                return p;
            if (p == NONE) return NONE;
        }
    }

    // One past the end tag `</name>` at `p` (after blanks and markup), NONE if something else
    // stands there.
    size_t expect_end_tag(size_t p, std::string_view name)
    {
        p = skip_blanks_and_markup(p);
        if (p == NONE) return NONE;
        const std::string_view rest(data_ + p, size_ - p);
        if (rest.substr(0, 2) != "</" || rest.substr(2, name.size()) != name) return NONE;
        return end_tag_close(p + 2 + name.size());
    }

    void close_document(VehicleBoundaries& out)
    {
        const size_t tail = out.vehicles.empty() ? 0 : size_t(out.vehicles.back().end);
        size_t after_list = NONE;
        const size_t list_end = find_outside_markup("</vehicles", tail);
        if (list_end != size_) {
            after_list = end_tag_close(list_end + 10);
            if (after_list != NONE) out.list_end = list_end;
        }
        if (out.list_end == VehicleBoundaries::npos && out.vehicles.empty() && !after_vehicles_) {
            // An empty list may be written "<vehicles/>".
            for (size_t p = find_outside_markup("<vehicles", 0); p != size_; p = find_outside_markup("<vehicles", p)) {
                size_t q = p + 9;
                while (q < size_ && is_blank(data_[q])) ++q;
                if (q + 1 < size_ && data_[q] == '/' && data_[q + 1] == '>') {
                    out.list_end = p;
                    after_list = q + 2;
                    break;
                }
                p = q;
            }
        }
        if (out.list_end == VehicleBoundaries::npos) return;
        size_t p = expect_end_tag(after_list, "site");
        if (p != NONE) p = expect_end_tag(p, "swd");
        if (p != NONE) out.document_closed = skip_blanks_and_markup(p) == size_;
    }

    const char* data_;
    size_t size_;
    bool after_vehicles_ = false;
};

}  // namespace

VehicleBoundaries scan_vehicle_boundaries(std::string_view bytes) { return Scanner(bytes).scan(); }

VehicleBoundaries scan_vehicle_boundaries(std::string_view bytes, size_t window,
                                          const std::function<void(uint64_t done)>& done)
{
    // Each window starts behind the last whole vehicle, where the scan of the whole bytes stands
    // outside markup too; a vehicle cut off at its end is scanned again with the next.
    VehicleBoundaries all;
    size_t at = 0, size = std::max<size_t>(window, 1);
    for (;;) {
        if (at + size >= bytes.size()) {
            VehicleBoundaries last = Scanner(bytes.substr(at), !all.vehicles.empty()).scan();
            for (const VehicleElement& v : last.vehicles) all.vehicles.push_back({v.begin + at, v.end + at});
            all.starts += last.starts;
            all.not_one_per_line += last.not_one_per_line;
            if (last.list_end != VehicleBoundaries::npos) all.list_end = last.list_end + at;
            all.document_closed = last.document_closed;
            return all;
        }
        const VehicleBoundaries part = Scanner(bytes.substr(at, size)).scan();
        if (part.vehicles.empty()) {
            size *= 2;
            continue;
        }
        for (const VehicleElement& v : part.vehicles) all.vehicles.push_back({v.begin + at, v.end + at});
        all.starts += part.vehicles.size();
        all.not_one_per_line += part.not_one_per_line;
        at += size_t(part.vehicles.back().end);
        size = std::max<size_t>(window, 1);
        if (done) done(at);
    }
}

std::vector<uint64_t> vehicle_cuts(std::string_view bytes, const std::vector<uint64_t>& targets, uint64_t limit)
{
    Scanner scanner(bytes);
    limit = std::min<uint64_t>(limit, bytes.size());
    std::vector<uint64_t> cuts;
    for (const uint64_t target : targets) {
        const uint64_t from = cuts.empty() ? target : std::max(target, cuts.back() + 1);
        if (from >= limit) break;
        const size_t cut = scanner.cut_at(size_t(from), size_t(limit));
        if (cut == NONE) break;
        cuts.push_back(cut);
    }
    return cuts;
}

std::vector<VehicleRun> split_at_vehicles(const VehicleBoundaries& boundaries, size_t parts)
{
    const std::vector<VehicleElement>& v = boundaries.vehicles;
    std::vector<VehicleRun> runs;
    if (v.empty() || parts == 0) return runs;
    parts = std::min(parts, v.size());
    const uint64_t begin = v.front().begin;
    const uint64_t total = v.back().end - begin;
    size_t first = 0;
    for (size_t k = 1; k <= parts; ++k) {
        size_t last = v.size();
        if (k < parts) {
            const uint64_t cut = begin + total / parts * k;
            last = size_t(std::lower_bound(v.begin() + long(first), v.end(), cut,
                                           [](const VehicleElement& e, uint64_t at) { return e.begin < at; }) -
                          v.begin());
            last = std::max(last, first + 1);
            if (last >= v.size()) last = v.size();
        }
        if (last <= first) continue;
        runs.push_back({first, last, v[first].begin, v[last - 1].end});
        first = last;
        if (first == v.size()) break;
    }
    return runs;
}

}  // namespace wimdesk
