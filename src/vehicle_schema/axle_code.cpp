#include "axle_code.h"

#include <cstdint>
#include <utility>

#include "error.h"

namespace wimdesk {

namespace {

const std::pair<const char*, const std::string*> TYPE_LETTERS[] = {
    {"A", &TRACTOR}, {"B", &BUS}, {"C", &CAR}, {"H", &HEAVY}, {"L", &LIGHT}, {"M", &BIKE}, {"V", &VAN},
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

AxleCode cut_axconfig(const std::string& axconfig)
{
    // Alternating texts and digit runs, starting and ending with a (possibly empty) text.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < axconfig.size();) {
        if (is_digit(axconfig[i])) {
            size_t end = i;
            while (end < axconfig.size() && is_digit(axconfig[end])) ++end;
            parts.push_back(axconfig.substr(i, end - i));
            parts.emplace_back();
            i = end;
        } else {
            parts.back() += axconfig[i++];
        }
    }
    AxleCode code;
    code.type_text = parts[0];
    if (parts.size() > 1) {
        code.axles = parts[1];
        code.appendages.assign(parts.begin() + 2, parts.end());
    }
    return code;
}

std::string get_type(const std::optional<std::string>& axconfig)
{
    if (!axconfig) return UNCATEGORIZED;
    std::string type_text = cut_axconfig(*axconfig).type_text;
    for (const auto& [letter, type] : TYPE_LETTERS)
        if (type_text == letter) return *type;
    return UNCATEGORIZED;
}

std::size_t axle_count(const std::string& digits)
{
    if (digits.empty()) throw Error("An axle count needs digits");
    std::size_t count = 0;
    for (char c : digits) {
        if (!is_digit(c)) throw Error("Not an axle count: " + digits);
        std::size_t digit = std::size_t(c - '0');
        if (count > (SIZE_MAX - digit) / 10) return SIZE_MAX;
        count = count * 10 + digit;
    }
    return count;
}

}  // namespace wimdesk
