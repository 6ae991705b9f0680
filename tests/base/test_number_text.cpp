// Number text against the reference vectors, strict number reading and locale independence.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "number_text.h"
#include "vectors.h"

using namespace wimdesk;

namespace {

double from_bits(const std::string& hex)
{
    uint64_t bits = std::stoull(hex, nullptr, 16);
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

uint64_t bits_of(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof x);
    return bits;
}

const std::string VECTORS = std::string(WIMDESK_FIXTURES) + "/vectors/number_text.tsv";

}  // namespace

// Columns: double_bits_hex, number_text, printf_g, fixed_2, round_2_number_text.
TEST(NumberTextVectors, AllColumns)
{
    auto rows = read_tsv(VECTORS);
    ASSERT_GT(rows.size(), 900u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 5u) << row[0];
        double x = from_bits(row[0]);
        EXPECT_EQ(number_text(x), row[1]) << row[0];
        EXPECT_EQ(g_text(x), row[2]) << row[0];
        EXPECT_EQ(fixed2_text(x), row[3]) << row[0];
        EXPECT_EQ(number_text(round2(x)), row[4]) << row[0];
    }
}

TEST(NumberTextVectors, NumberTextReadsBackToTheSameDouble)
{
    for (const auto& row : read_tsv(VECTORS)) {
        double x = from_bits(row[0]);
        std::optional<double> back = parse_number(row[1]);
        ASSERT_TRUE(back.has_value()) << row[1];
        if (std::isnan(x))
            EXPECT_TRUE(std::isnan(*back)) << row[1];
        else
            EXPECT_EQ(bits_of(*back), bits_of(x)) << row[1];
    }
}

TEST(NumberTextVectors, FixedTextReadsBackToTheRoundedValue)
{
    for (const auto& row : read_tsv(VECTORS)) {
        double x = from_bits(row[0]);
        if (!std::isfinite(x)) continue;
        std::optional<double> back = parse_number(row[3]);
        ASSERT_TRUE(back.has_value()) << row[3];
        EXPECT_EQ(*back, round2(x)) << row[0];
    }
}

TEST(NumberText, Shapes)
{
    EXPECT_EQ(number_text(100.0), "100.0");
    EXPECT_EQ(number_text(0.1), "0.1");
    EXPECT_EQ(number_text(1e-05), "1e-05");
    EXPECT_EQ(number_text(0.0001), "0.0001");
    EXPECT_EQ(number_text(1e16), "1e+16");
    EXPECT_EQ(number_text(1e15), "1000000000000000.0");
    EXPECT_EQ(number_text(1.5e300), "1.5e+300");
    EXPECT_EQ(number_text(-0.0), "-0.0");
    EXPECT_EQ(number_text(98.1 + 0.0000000000001), "98.1000000000001");
    EXPECT_EQ(number_text(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(fixed2_text(0.125), "0.12");
    EXPECT_EQ(fixed2_text(0.375), "0.38");
    EXPECT_EQ(fixed2_text(2.675), "2.67");
    EXPECT_EQ(round2(2.675), 2.67);
}

// A NaN read from "-nan" (or made by arithmetic) keeps its sign bit; neither the number text
// nor the two-decimal display shows it.
TEST(NumberText, NaNIsWrittenWithoutSign)
{
    const double negative_nan = -std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(std::signbit(negative_nan));
    EXPECT_EQ(number_text(negative_nan), "nan");
    EXPECT_EQ(fixed2_text(negative_nan), "nan");
    EXPECT_EQ(fixed2_text(*parse_number("-nan")), "nan");
}

// Strict reading: decimal text with optional sign, fraction and exponent, blanks around it,
// and the words inf and nan; nothing else.
TEST(ParseNumber, Accepted)
{
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c : std::vector<Case>{
             {"1e5", 1e5},
             {".5", 0.5},
             {"5.", 5.0},
             {"1.5", 1.5},
             {" 1.5 ", 1.5},
             {"\t-2\n", -2.0},
             {"+3", 3.0},
             {"1E-3", 1e-3},
             {"2.5e+2", 250},
             {"007", 7.0},
             {"0.1", 0.1},
             {"-.25", -0.25},
             {"  42  ", 42.0},
             {"1e0", 1.0},
         }) {
        std::optional<double> x = parse_number(c.text);
        ASSERT_TRUE(x.has_value()) << c.text;
        EXPECT_EQ(*x, c.value) << c.text;
    }
    EXPECT_EQ(parse_number("inf"), HUGE_VAL);
    EXPECT_EQ(parse_number("-inf"), -HUGE_VAL);
    EXPECT_EQ(parse_number(" INF "), HUGE_VAL);
    EXPECT_EQ(parse_number("+Inf"), HUGE_VAL);
    ASSERT_TRUE(parse_number("nan").has_value());
    EXPECT_TRUE(std::isnan(*parse_number("nan")));
    EXPECT_TRUE(std::isnan(*parse_number("NaN")));
    EXPECT_TRUE(std::signbit(*parse_number("-0")));
    EXPECT_TRUE(std::signbit(*parse_number("-0.0")));
}

// Beyond the range of a double: infinity for magnitudes of at least one, zero below, whether the
// magnitude comes from the exponent or from the digits themselves.
TEST(ParseNumber, OutOfRange)
{
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        double value;
    };
    for (const Case& c : std::vector<Case>{
             {"1e400", HUGE_VAL},
             {"-1e400", -HUGE_VAL},
             {"1e-400", 0.0},
             {"1" + zeros, HUGE_VAL},
             {"0." + zeros + "1", 0.0},
             {"-0." + zeros + "1", -0.0},
             {"0." + zeros + "1e+5", 0.0},
             {"1" + zeros + "e-10", HUGE_VAL},
             {"1" + zeros + "e-800", 0.0},
             {"0." + zeros + "1e+800", HUGE_VAL},
             {"0" + zeros + "1e-400", 0.0},
             {"1e-99999999999999999999", 0.0},
             {"1e+99999999999999999999", HUGE_VAL},
         }) {
        std::optional<double> x = parse_number(c.text);
        ASSERT_TRUE(x.has_value()) << c.text.substr(0, 20) << "... (" << c.text.size() << ")";
        EXPECT_EQ(*x, c.value) << c.text.substr(0, 20) << "... (" << c.text.size() << ")";
        EXPECT_EQ(std::signbit(*x), std::signbit(c.value)) << c.text.substr(0, 20);
    }
}

TEST(ParseNumber, Rejected)
{
    for (const char* text :
         {"0x1p3", "0x10",  "0X1P-2", "infinity", "-infinity", "Infinity", "nan(123)", "nan()", "1.5abc",
          "1.5 x", "1.5x",  "",       " ",        "\t",        ".",        "+",        "-",     "e5",
          ".e5",   "1e",    "1e+",    "1e-",      "+-1",       "--1",      "1,5",      "1 000", "1.2.3",
          "in f",  "1_000", "1e5.5",  "١",        "1d",        "1f"}) {
        EXPECT_FALSE(parse_number(text).has_value()) << "'" << text << "'";
    }
}

TEST(ParseInteger, AcceptedAndRejected)
{
    EXPECT_EQ(parse_integer("42"), 42);
    EXPECT_EQ(parse_integer(" -7 "), -7);
    EXPECT_EQ(parse_integer("+3"), 3);
    EXPECT_EQ(parse_integer("0010"), 10);
    EXPECT_EQ(parse_integer("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(parse_integer("-9223372036854775808"), INT64_MIN);
    for (const char* text : {"1.0", "1e3", "0x10", "", " ", "+", "-", "1 2", "12a", "9223372036854775808",
                             "-9223372036854775809", "++1", "inf", "nan"}) {
        EXPECT_FALSE(parse_integer(text).has_value()) << "'" << text << "'";
    }
}

TEST(ParseNumber, Blanks)
{
    EXPECT_EQ(trim_blanks("  a b \t\r\n"), "a b");
    EXPECT_TRUE(is_blank(' '));
    EXPECT_TRUE(is_blank('\t'));
    EXPECT_FALSE(is_blank('x'));
}

// Under a locale with a decimal comma (QApplication sets the user's locale) the helpers still
// read and write a decimal point.
TEST(NumberTextLocale, GermanLocaleKeepsTheDecimalPoint)
{
    const char* chosen = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    if (!chosen) GTEST_SKIP() << "locale de_DE.UTF-8 is not available";
    struct Restore {
        ~Restore() { std::setlocale(LC_ALL, "C"); }
    } restore;
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << chosen;

    EXPECT_EQ(number_text(1.5), "1.5");
    EXPECT_EQ(number_text(100.0), "100.0");
    EXPECT_EQ(number_text(1e-05), "1e-05");
    EXPECT_EQ(g_text(0.5), "0.5");
    EXPECT_EQ(g_text(1234567.0), "1.23457e+06");
    EXPECT_EQ(fixed2_text(2.675), "2.67");
    EXPECT_EQ(fixed2_text(-1234.5), "-1234.50");
    EXPECT_EQ(round2(0.375), 0.38);
    EXPECT_EQ(parse_number("1.5"), 1.5);
    EXPECT_EQ(parse_number("2.5e-3"), 2.5e-3);
    EXPECT_FALSE(parse_number("1,5").has_value());
    EXPECT_EQ(parse_integer("-12"), -12);
    for (const auto& row : read_tsv(VECTORS)) {
        double x = from_bits(row[0]);
        EXPECT_EQ(number_text(x), row[1]) << row[0];
        EXPECT_EQ(g_text(x), row[2]) << row[0];
        EXPECT_EQ(fixed2_text(x), row[3]) << row[0];
    }
}
