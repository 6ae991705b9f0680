#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

// Record timestamp text, read and written in exactly one place. Such times carry no zone.
namespace wimdesk {

struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, microsecond = 0;

    auto tie() const { return std::tie(year, month, day, hour, minute, second, microsecond); }
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.tie() == b.tie(); }
    friend bool operator!=(const DateTime& a, const DateTime& b) { return a.tie() != b.tie(); }
    friend bool operator<(const DateTime& a, const DateTime& b) { return a.tie() < b.tie(); }
    friend bool operator>(const DateTime& a, const DateTime& b) { return b < a; }
    friend bool operator<=(const DateTime& a, const DateTime& b) { return !(b < a); }
    friend bool operator>=(const DateTime& a, const DateTime& b) { return !(a < b); }
};

// 2021-05-03-12-34-56-789: four-digit year, one or two digits for month to second, one to six
// fraction digits (the leading digits of the microseconds), real calendar checks, nothing else.
std::optional<DateTime> parse_record_time(std::string_view text);

// The one writer of a time's text: the date's fields joined by '-', then `at`, the time's fields
// joined by `between`, then `point` and the first `fraction_digits` (1 to 6) digits of the
// microseconds, cut: ('-', '-', '-', 3) is the record's own form.
std::string time_text(const DateTime& t, char at, char between, char point, int fraction_digits);

// Written with milliseconds, cut from the microseconds: 2021-05-03-12-34-56-123.
std::string format_record_time(const DateTime& t);

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long days_from_civil(int year, int month, int day);

// The civil date of a day counted from 1970-01-01 (proleptic Gregorian); the inverse of
// days_from_civil.
void civil_from_days(long long days, int& year, int& month, int& day);

// Monday 0 to Sunday 6 of a day counted from 1970-01-01.
int weekday_from_days(long long days);

// The time of whole milliseconds since 1970-01-01 00:00:00, taken as UTC.
DateTime date_time_from_milliseconds(long long milliseconds);

// Whole microseconds since 1970-01-01 00:00:00, the time taken as UTC.
long long microseconds_since_epoch(const DateTime& t);

// Milliseconds since 1970 as the seconds (a correctly rounded double) times 1000.0, truncated:
// 1978-08-31-21-42-17-923 gives 273447737922.
long long milliseconds_since_epoch(const DateTime& t);

// ISO form with microseconds, 2021-05-03T12:34:56.789000 (diagnostics and exports).
std::string iso_text(const DateTime& t);

// ISO form to the millisecond, cut as the record text is, no zone: 2021-05-03T12:34:56.789.
std::string iso_milliseconds_text(const DateTime& t);

}  // namespace wimdesk
