// The scene checks typed numbers, integers and record times before it hands them over. One
// table says what the readers here take and what the scene's checks take (tests/scene reads it
// too); the two differ only where the table gives the reason.
#include <gtest/gtest.h>

#include "number_text.h"
#include "record_time.h"
#include "vectors.h"

namespace wimdesk {
namespace {

void append_utf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The table's escapes: \t \n \r \f \v \\ and \uXXXX.
std::string unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const char c = field[++i];
        switch (c) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case 'u':
            append_utf8(out, static_cast<unsigned>(std::stoul(field.substr(i + 1, 4), nullptr, 16)));
            i += 4;
            break;
        default: out += c;
        }
    }
    return out;
}

bool reader_takes(const std::string& kind, const std::string& text)
{
    if (kind == "number") return parse_number(text).has_value();
    if (kind == "integer") return parse_integer(text).has_value();
    if (kind == "time") return parse_record_time(text).has_value();
    ADD_FAILURE() << "no kind " << kind;
    return false;
}

TEST(TextChecks, TheReadersTakeWhatTheTableSaysAndDifferFromTheSceneOnlyWithAReason)
{
    const auto rows = read_tsv(WIMDESK_FIXTURES "/vectors/text_checks.tsv");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 4u);
        SCOPED_TRACE(row[0] + " '" + row[1] + "'");
        const bool reader = row[2] == "yes", scene = row[3] == "yes";
        const std::string why = row.size() > 4 ? row[4] : "";
        EXPECT_EQ(reader_takes(row[0], unescape(row[1])), reader);
        EXPECT_EQ(reader != scene, !why.empty()) << "a difference needs its reason, and a reason a difference";
    }
}

}  // namespace
}  // namespace wimdesk
