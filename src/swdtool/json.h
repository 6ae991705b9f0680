#pragma once
#include <string>
#include <string_view>

namespace wimdesk {

// A JSON string literal, quotes included.
std::string json_string(std::string_view text);

// A JSON number that reads back to the same double; non-finite values as the strings "inf",
// "-inf", "nan" (JSON has no such numbers).
std::string json_number(double x);

}  // namespace wimdesk
