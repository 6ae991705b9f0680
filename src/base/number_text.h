#pragma once
#include <optional>
#include <string>
#include <string_view>

// Locale-independent number text, read and written in exactly one place.
namespace wimdesk {

// Shortest text that reads back to the same double; integral values end in ".0", the exponent
// form (1e-05, 1e+16) is used below 1e-4 and from 1e16; inf, -inf and nan.
std::string number_text(double x);

// printf "%g" (six significant digits) as in the C locale.
std::string g_text(double x);

// printf "%.2f" as in the C locale: the exact binary value rounded, ties to even; NaN as nan.
std::string fixed2_text(double x);

// The correctly rounded two-decimal value of x (2.675 gives 2.67), as a double.
double round2(double x);

// Strict decimal number: optional sign, digits with optional point and fraction, optional
// exponent, blanks around it; the words inf and nan (any letter case). No hex, no trailing text.
std::optional<double> parse_number(std::string_view text);

// Strict decimal integer: optional sign and digits, blanks around it.
std::optional<long long> parse_integer(std::string_view text);

// The blanks that may surround a number or an integer.
bool is_blank(char c);
std::string_view trim_blanks(std::string_view text);

}  // namespace wimdesk
