#include "axle_group_string.h"

#include "error.h"

namespace wimdesk {

std::optional<int> group_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

std::optional<std::vector<int>> read_group_sizes(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    std::vector<int> sizes;
    sizes.reserve(text.size());
    for (char c : text) {
        auto size = group_digit(c);
        if (!size) return std::nullopt;
        sizes.push_back(*size);
    }
    return sizes;
}

std::string group_string(const std::vector<long long>& sizes)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(sizes.size());
    long long first = 1;  // counted from 1, as the table counts axles
    for (long long size : sizes) {
        if (size < 1)
            throw Error("the catalogue gave an axle group of no axles behind axle " + std::to_string(first - 1));
        if (size > MAX_GROUP_AXLES)
            throw Error("axles " + std::to_string(first) + " to " + std::to_string(first + size - 1) +
                        " would form one axle group of " + std::to_string(size) +
                        " axles; the axle group string holds at most " + std::to_string(MAX_GROUP_AXLES) +
                        " axles in a group");
        text += DIGITS[size];
        first += size;
    }
    return text;
}

}  // namespace wimdesk
