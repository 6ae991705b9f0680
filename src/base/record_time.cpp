#include "record_time.h"

#include <cmath>
#include <cstdio>

namespace wimdesk {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads min_digits to max_digits decimal digits at pos; the field must end at a '-' or the end.
bool read_field(std::string_view text, size_t& pos, size_t min_digits, size_t max_digits, int& value,
                size_t* digits_read = nullptr)
{
    size_t start = pos;
    value = 0;
    while (pos < text.size() && is_digit(text[pos]) && pos - start < max_digits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    size_t n = pos - start;
    if (digits_read) *digits_read = n;
    return n >= min_digits;
}

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : days[m - 1];
}

}  // namespace

std::optional<DateTime> parse_record_time(std::string_view text)
{
    DateTime t;
    size_t pos = 0;
    int* fields[] = {&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second};
    for (int i = 0; i < 6; ++i) {
        bool ok = i == 0 ? read_field(text, pos, 4, 4, *fields[i]) : read_field(text, pos, 1, 2, *fields[i]);
        if (!ok || pos >= text.size() || text[pos] != '-') return std::nullopt;
        ++pos;
    }
    int fraction = 0;
    size_t digits = 0;
    if (!read_field(text, pos, 1, 6, fraction, &digits) || pos != text.size()) return std::nullopt;
    for (size_t i = digits; i < 6; ++i) fraction *= 10;
    t.microsecond = fraction;

    if (t.year < 1 || t.month < 1 || t.month > 12) return std::nullopt;
    if (t.day < 1 || t.day > days_in_month(t.year, t.month)) return std::nullopt;
    if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

std::string time_text(const DateTime& t, char at, char between, char point, int fraction_digits)
{
    int fraction = t.microsecond;
    for (int i = fraction_digits; i < 6; ++i) fraction /= 10;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d%c%02d%c%02d%c%02d%c%0*d", t.year, t.month, t.day, at, t.hour,
                  between, t.minute, between, t.second, point, fraction_digits, fraction);
    return buf;
}

std::string format_record_time(const DateTime& t) { return time_text(t, '-', '-', '-', 3); }

std::string iso_text(const DateTime& t) { return time_text(t, 'T', ':', '.', 6); }

std::string iso_milliseconds_text(const DateTime& t) { return time_text(t, 'T', ':', '.', 3); }

long long days_from_civil(int year, int month, int day)
{
    // Howard Hinnant's days_from_civil.
    long long y = year - (month <= 2);
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long mp = (month + 9) % 12;
    long long doy = (153 * mp + 2) / 5 + day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(long long days, int& year, int& month, int& day)
{
    // Howard Hinnant's civil_from_days, by 400-year eras.
    long long z = days + 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

int weekday_from_days(long long days)
{
    // 1970-01-01 was a Thursday.
    return int(((days % 7) + 7 + 3) % 7);
}

DateTime date_time_from_milliseconds(long long milliseconds)
{
    constexpr long long DAY = 86400000;
    long long days = milliseconds / DAY, rest = milliseconds % DAY;
    if (rest < 0) {
        rest += DAY;
        --days;
    }
    DateTime t;
    civil_from_days(days, t.year, t.month, t.day);
    t.hour = int(rest / 3600000);
    t.minute = int(rest / 60000 % 60);
    t.second = int(rest / 1000 % 60);
    t.microsecond = int(rest % 1000) * 1000;
    return t;
}

long long microseconds_since_epoch(const DateTime& t)
{
    long long seconds =
        days_from_civil(t.year, t.month, t.day) * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
    return seconds * 1000000LL + t.microsecond;
}

long long milliseconds_since_epoch(const DateTime& t)
{
    double seconds = double(microseconds_since_epoch(t)) / 1e6;
    return (long long)std::trunc(seconds * 1000.0);
}

}  // namespace wimdesk
