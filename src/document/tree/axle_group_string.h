#pragma once
// The axle group string of wim/axgrps: one hexadecimal digit per axle group, front to back, each
// the number of axles in its group. Opening, edits, charts, checks and swdtool read and write it
// alike; a second reading (decimal digits) would turn a group of ten into "10", two groups.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wimdesk {

constexpr long long MAX_GROUP_AXLES = 15;  // the largest group one digit holds

// The value of one digit: "0" to "9", "a" to "f", "A" to "F"; none for any other character.
std::optional<int> group_digit(char c);

// The group sizes of a string; none when it is empty or holds a character that is no digit. A
// "0" reads as a group of no axles: whoever needs groups of one axle or more checks that.
std::optional<std::vector<int>> read_group_sizes(std::string_view text);

// The string of these group sizes (upper-case digits). Throws Error naming the axles of the
// first group that one digit cannot hold (more than MAX_GROUP_AXLES, or none).
std::string group_string(const std::vector<long long>& sizes);

}  // namespace wimdesk
