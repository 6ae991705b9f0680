// Record timestamp text against the reference vectors.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "record_time.h"
#include "vectors.h"

using namespace wimdesk;

namespace {

const std::string VECTORS = std::string(WIMDESK_FIXTURES) + "/vectors/timestamps.tsv";

}  // namespace

// Columns: text, readable, iso_microseconds, ms_since_1970, written_back (empty when unreadable).
TEST(RecordTimeVectors, AllColumns)
{
    auto rows = read_tsv(VECTORS);
    ASSERT_GT(rows.size(), 300u);
    size_t readable = 0, unreadable = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 5u) << row[0];
        std::optional<DateTime> t = parse_record_time(row[0]);
        if (row[1] == "0") {
            ++unreadable;
            EXPECT_FALSE(t.has_value()) << "'" << row[0] << "'";
            continue;
        }
        ASSERT_EQ(row[1], "1");
        ++readable;
        ASSERT_TRUE(t.has_value()) << "'" << row[0] << "'";
        EXPECT_EQ(iso_text(*t), row[2]) << row[0];
        EXPECT_EQ(milliseconds_since_epoch(*t), std::stoll(row[3])) << row[0];
        EXPECT_EQ(format_record_time(*t), row[4]) << row[0];
        // What is written reads back to the same time, cut to milliseconds.
        std::optional<DateTime> back = parse_record_time(row[4]);
        ASSERT_TRUE(back.has_value()) << row[4];
        EXPECT_EQ(back->microsecond, t->microsecond / 1000 * 1000) << row[0];
        EXPECT_EQ(format_record_time(*back), row[4]) << row[0];
    }
    EXPECT_GT(readable, 0u);
    EXPECT_GT(unreadable, 0u);
}

TEST(RecordTime, PitfallExample)
{
    std::optional<DateTime> t = parse_record_time("1978-08-31-21-42-17-923");
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(milliseconds_since_epoch(*t), 273447737922);
    EXPECT_EQ(microseconds_since_epoch(*t), 273447737923000);
}

TEST(RecordTime, Fields)
{
    std::optional<DateTime> t = parse_record_time("2021-05-03-12-34-56-5");
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(*t, (DateTime{2021, 5, 3, 12, 34, 56, 500000}));
    EXPECT_EQ(format_record_time(DateTime{2021, 5, 3, 12, 34, 56, 123999}), "2021-05-03-12-34-56-123");
    EXPECT_EQ(iso_text(DateTime{1, 1, 1, 0, 0, 0, 0}), "0001-01-01T00:00:00.000000");
}

TEST(RecordTime, DaysFromCivil)
{
    EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
    EXPECT_EQ(days_from_civil(1969, 12, 31), -1);
    EXPECT_EQ(days_from_civil(2000, 3, 1), 11017);
    EXPECT_EQ(days_from_civil(2000, 2, 29), 11016);
    EXPECT_EQ(days_from_civil(2021, 5, 3), 18750);
}

TEST(RecordTime, CivilFromDaysInvertsDaysFromCivil)
{
    int year = 0, month = 0, day = 0;
    for (long long days = -800000; days <= 800000; days += 997) {
        civil_from_days(days, year, month, day);
        ASSERT_EQ(days_from_civil(year, month, day), days) << year << "-" << month << "-" << day;
        ASSERT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31);
    }
    civil_from_days(11016, year, month, day);
    EXPECT_EQ(std::tie(year, month, day), std::make_tuple(2000, 2, 29));
}

TEST(RecordTime, Weekday)
{
    EXPECT_EQ(weekday_from_days(0), 3);                            // Thursday 1 January 1970
    EXPECT_EQ(weekday_from_days(days_from_civil(2023, 3, 6)), 0);  // a Monday
    EXPECT_EQ(weekday_from_days(days_from_civil(2023, 3, 12)), 6);
    EXPECT_EQ(weekday_from_days(-1), 2);
    EXPECT_EQ(weekday_from_days(-7), 3);
}

TEST(RecordTime, DateTimeFromMilliseconds)
{
    struct Case {
        long long ms;
        DateTime t;
    };
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 0}},
        {1678061251895, {2023, 3, 6, 0, 7, 31, 895000}},
        {951782399999, {2000, 2, 28, 23, 59, 59, 999000}},
        {-1, {1969, 12, 31, 23, 59, 59, 999000}},
        {-86400000, {1969, 12, 31, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(date_time_from_milliseconds(c.ms), c.t) << c.ms;
        EXPECT_EQ(microseconds_since_epoch(c.t), c.ms * 1000) << c.ms;
    }
}

TEST(RecordTime, Ordering)
{
    DateTime a{2021, 5, 3, 12, 34, 56, 1}, b{2021, 5, 3, 12, 34, 56, 2};
    EXPECT_LT(a, b);
    EXPECT_GT(b, a);
    EXPECT_NE(a, b);
    EXPECT_LE(a, a);
}

// The export's ISO column: the clock time as stored, cut to the millisecond as the record text is.
TEST(RecordTime, IsoToTheMillisecond)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2023-03-06-00-08-02-995", "2023-03-06T00:08:02.995"},
        {"2021-05-03-12-35-00-5", "2021-05-03T12:35:00.500"},
        {"2021-05-03-12-35-00-999999", "2021-05-03T12:35:00.999"},
        {"0001-01-01-00-00-00-0", "0001-01-01T00:00:00.000"},
    };
    for (const auto& [record, iso] : cases) {
        const auto t = parse_record_time(record);
        ASSERT_TRUE(t) << record;
        EXPECT_EQ(iso_milliseconds_text(*t), iso) << record;
    }
}
