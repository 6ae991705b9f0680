// The record reader and writer: read, write, read, write. Only writing is idempotent (the writer
// rounds with %g and to milliseconds): the two writes must be byte-identical, the two reads equal
// with NaN equal to NaN, and every write one line. No element the reader doesn't know is lost:
// each raw fragment of the first read comes back under its key, the same once on one line.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "codec_diagnostics.h"
#include "error.h"
#include "swd_tag_generators.h"
#include "swd_tag_parsers.h"

using namespace wimdesk;

namespace {

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool same(const Float& a, const Float& b) { return same(a.value, b.value); }
bool same(const OverloadPair& a, const OverloadPair& b) { return same(a.max, b.max) && same(a.over, b.over); }
bool same(const GroupOverload& a, const GroupOverload& b)
{
    return a.list == b.list && same(a.max, b.max) && same(a.over, b.over);
}
template <typename T>
bool same(const T& a, const T& b)
{
    return a == b;
}
template <typename T>
bool same(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

bool same(const VehicleRecord& a, const VehicleRecord& b)
{
    if (a.entries().size() != b.entries().size()) return false;
    for (size_t i = 0; i < a.entries().size(); ++i) {
        const RecordValue& va = a.entries()[i].second;
        const RecordValue& vb = b.entries()[i].second;
        if (a.entries()[i].first != b.entries()[i].first || va.index() != vb.index()) return false;
        const bool equal =
            std::visit([&](const auto& x) { return same(x, std::get<std::decay_t<decltype(x)>>(vb)); }, va);
        if (!equal) return false;
    }
    return true;
}

// Every raw fragment of `read` stands in `again` under the same key, and both write the same.
bool keeps_fragments(const VehicleRecord& read, const VehicleRecord& again)
{
    for (const auto& [key, value] : read) {
        const auto* fragment = std::get_if<RawFragment>(&value);
        if (!fragment) continue;
        const RecordValue* back = again.find(key);
        if (!back || !std::holds_alternative<RawFragment>(*back)) return false;
        if (generate_xml_vehicle({{key, *fragment}}) != generate_xml_vehicle({{key, *back}})) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepare_xml_parser();
    set_diagnostic_sink([](DiagnosticLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    VehicleRecord first;
    std::string written;
    try {
        first = parse_vehicle_xml(input, 9.81);
        written = generate_xml_vehicle(first);
    } catch (const Error&) {
        return 0;  // refused input, or a value the writer refuses to write: both say so
    }
    if (written.find_first_of("\n\r") != std::string::npos) std::abort();  // one record, one line
    const VehicleRecord second = parse_vehicle_xml(written, 9.81);
    if (!keeps_fragments(first, second)) std::abort();
    const std::string again = generate_xml_vehicle(second);
    if (again != written) std::abort();
    if (!same(parse_vehicle_xml(again, 9.81), second)) std::abort();
    return 0;
}
