#include "field_value.h"

#include "number_text.h"

namespace wimdesk {

bool key_less(const FieldValue& a, const FieldValue& b)
{
    bool a_missing = is_void(a) || is_none(a);
    bool b_missing = is_void(b) || is_none(b);
    if (a_missing || b_missing) return a_missing && !b_missing;
    if (a.index() != b.index()) {
        // Mixed kinds do not occur for one tag path; numbers still compare by value.
        auto as_double = [](const FieldValue& v, double& out) {
            if (auto i = std::get_if<long long>(&v)) return out = double(*i), true;
            if (auto d = std::get_if<double>(&v)) return out = *d, true;
            return false;
        };
        double x, y;
        if (as_double(a, x) && as_double(b, y)) return x < y;
        return a.index() < b.index();
    }
    if (auto s = std::get_if<std::string>(&a)) return *s < std::get<std::string>(b);
    if (auto i = std::get_if<long long>(&a)) return *i < std::get<long long>(b);
    if (auto d = std::get_if<double>(&a)) return *d < std::get<double>(b);
    return std::get<DateTime>(a) < std::get<DateTime>(b);
}

std::string to_text(const FieldValue& v)
{
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto i = std::get_if<long long>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) return number_text(*d);
    if (auto t = std::get_if<DateTime>(&v)) return format_record_time(*t);
    return std::string();
}

}  // namespace wimdesk
