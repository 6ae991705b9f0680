#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace wimdesk {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool iequals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim_blanks(std::string_view text)
{
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string number_text(double x)
{
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    if (x == 0) return std::signbit(x) ? "-0.0" : "0.0";

    // Shortest round-trip digits in scientific form: [-]d[.ddd]e(+|-)XX
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    std::string_view sci(buf, size_t(res.ptr - buf));
    bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());

    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 16) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp;
    } else if (exponent < 0) {
        out += "0.";
        out += std::string(size_t(-exponent - 1), '0');
        out += digits;
    } else {
        size_t int_len = size_t(exponent) + 1;
        if (digits.size() <= int_len) {
            out += digits + std::string(int_len - digits.size(), '0') + ".0";
        } else {
            out += digits.substr(0, int_len) + "." + digits.substr(int_len);
        }
    }
    return out;
}

std::string g_text(double x)
{
    if (std::isnan(x)) return std::signbit(x) ? "-nan" : "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 6);
    return std::string(buf, res.ptr);
}

std::string fixed2_text(double x)
{
    if (std::isnan(x)) return "nan";  // the display form has no signed NaN
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 2);
    return std::string(buf, res.ptr);
}

double round2(double x)
{
    if (!std::isfinite(x)) return x;
    std::string text = fixed2_text(x);
    double y = 0;
    std::from_chars(text.data(), text.data() + text.size(), y);
    if (y == 0 && std::signbit(x)) y = -0.0;
    return y;
}

namespace {

struct DecimalShape {
    size_t int_digits = 0, frac_digits = 0;
    long long exponent = 0;  // saturated: only its sign against the digits matters beyond range
};

// The optional exponent from body[i]: "e" or "E", an optional sign, at least one digit; i moves past it.
std::optional<long long> exponent_part(std::string_view body, size_t& i)
{
    if (i >= body.size() || (body[i] != 'e' && body[i] != 'E')) return 0;
    ++i;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    long long exponent = 0;
    size_t digits = 0;
    for (; i < body.size() && is_digit(body[i]); ++i, ++digits)
        exponent = std::min(exponent * 10 + (body[i] - '0'), 1000000000LL);
    if (digits == 0) return std::nullopt;
    return negative ? -exponent : exponent;
}

// digits [. digits] | . digits, then optional exponent, and nothing else; none when body is not that.
std::optional<DecimalShape> decimal_shape(std::string_view body)
{
    DecimalShape shape;
    size_t i = 0;
    while (i < body.size() && is_digit(body[i])) ++i, ++shape.int_digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && is_digit(body[i])) ++i, ++shape.frac_digits;
    }
    if (shape.int_digits + shape.frac_digits == 0) return std::nullopt;
    std::optional<long long> exponent = exponent_part(body, i);
    if (!exponent || i != body.size()) return std::nullopt;
    shape.exponent = *exponent;
    return shape;
}

// Too large reads as infinity, too small as zero, as a decimal reader would round them. A value out
// of range is at least one exactly when it overflows; its decimal magnitude is that of its first
// non-zero digit shifted by the exponent.
double out_of_range_value(std::string_view body, const DecimalShape& shape)
{
    long long magnitude = 0;
    size_t first = 0;
    while (first < body.size() && (body[first] == '0' || body[first] == '.')) ++first;
    if (first < shape.int_digits)
        magnitude = (long long)(shape.int_digits - first) - 1;
    else
        magnitude = -(long long)(first - shape.int_digits);  // first - int_digits - 1 zeros after the point
    return magnitude + shape.exponent >= 0 ? HUGE_VAL : 0.0;
}

}  // namespace

std::optional<double> parse_number(std::string_view text)
{
    text = trim_blanks(text);
    bool negative = false;
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (iequals(body, "inf")) return negative ? -HUGE_VAL : HUGE_VAL;
    if (iequals(body, "nan")) return negative ? -std::nan("") : std::nan("");

    std::optional<DecimalShape> shape = decimal_shape(body);
    if (!shape) return std::nullopt;
    double value = 0;
    auto res = std::from_chars(body.data(), body.data() + body.size(), value);
    if (res.ec == std::errc::result_out_of_range)
        value = out_of_range_value(body, *shape);
    else if (res.ec != std::errc() || res.ptr != body.data() + body.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<long long> parse_integer(std::string_view text)
{
    text = trim_blanks(text);
    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty()) return std::nullopt;
    for (char c : body)
        if (!is_digit(c)) return std::nullopt;
    unsigned long long magnitude = 0;
    auto res = std::from_chars(body.data(), body.data() + body.size(), magnitude);
    if (res.ec != std::errc()) return std::nullopt;
    if (negative) {
        if (magnitude > 9223372036854775808ull) return std::nullopt;
        return magnitude == 9223372036854775808ull ? INT64_MIN : -(long long)magnitude;
    }
    if (magnitude > 9223372036854775807ull) return std::nullopt;
    return (long long)magnitude;
}

}  // namespace wimdesk
