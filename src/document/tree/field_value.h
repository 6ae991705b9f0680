#pragma once
#include <string>
#include <variant>
#include <vector>

#include "record_time.h"

namespace wimdesk {

// Stands in ordering keys for an absent or unconvertible value: equal to another Void and below
// every present value. Its text form is empty.
struct Void {
    friend bool operator==(Void, Void) { return true; }
};

// What a conversion yields: none (std::monostate), Void (only as a fallback or ordering key), a
// text, an integer, a real number or a date-time.
using FieldValue = std::variant<std::monostate, Void, std::string, long long, double, DateTime>;

inline bool is_none(const FieldValue& v) { return std::holds_alternative<std::monostate>(v); }
inline bool is_void(const FieldValue& v) { return std::holds_alternative<Void>(v); }

// Ordering of keys of one tag path: Void first, then values of one kind; texts by code point
// (byte order of UTF-8 is code point order).
bool key_less(const FieldValue& a, const FieldValue& b);

// The value as the scene shows it: texts unchanged, integers in decimal digits, reals as number
// text, date-times as record timestamp text, none and Void as the empty text.
std::string to_text(const FieldValue& v);

}  // namespace wimdesk
