// Number and time text: the number text of a double reads back to the same bits (any NaN to a
// NaN); a timestamp that reads writes back to a text that reads to the same time, and that text
// to itself.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "number_text.h"
#include "record_time.h"

using namespace wimdesk;

namespace {

void number_reads_back(double x)
{
    const std::optional<double> back = parse_number(number_text(x));
    if (!back) std::abort();
    if (std::isnan(x)) {
        if (!std::isnan(*back)) std::abort();
        return;
    }
    if (std::memcmp(&x, &*back, sizeof x) != 0) std::abort();
}

bool same_time(const DateTime& a, const DateTime& b) { return format_record_time(a) == format_record_time(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first eight bytes as the bits of a double.
    if (size >= 8) {
        double x;
        std::memcpy(&x, data, sizeof x);
        number_reads_back(x);
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<double> x = parse_number(text)) {
        number_reads_back(*x);
        (void)g_text(*x);
        (void)fixed2_text(*x);
    }
    (void)parse_integer(text);
    if (const std::optional<DateTime> t = parse_record_time(text)) {
        const std::string written = format_record_time(*t);
        const std::optional<DateTime> back = parse_record_time(written);
        if (!back || format_record_time(*back) != written) std::abort();
        (void)same_time(*t, *back);
        (void)iso_text(*t);
        (void)milliseconds_since_epoch(*t);
    }
    return 0;
}
