// The INI dialect of vehicle_classes.conf, rule by rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "error.h"
#include "failure.h"
#include "ini_reader.h"

using wimdesk::Error;
using wimdesk::IniFile;

namespace {

IniFile parse(const std::string& text) { return IniFile::parse(text, "test.conf"); }

// The message of the failure of parsing text, or "" when it parses.
std::string parse_error(const std::string& text)
{
    return failure_message([&] { parse(text); });
}

std::string get_error(const IniFile& ini, const std::string& section, const std::string& key)
{
    return failure_message([&] { ini.get(section, key); });
}

}  // namespace

// An unopenable file is an empty one.
TEST(IniReader, FileThatCannotBeOpenedReadsAsEmpty)
{
    IniFile ini = IniFile::load("/nonexistent/folder/vehicle_classes.conf");
    EXPECT_TRUE(ini.sections().empty());
    EXPECT_FALSE(ini.has_section("classes"));
    EXPECT_EQ(ini.name(), "/nonexistent/folder/vehicle_classes.conf");
}

TEST(IniReader, LoadsAFile)
{
    std::string path = testing::TempDir() + "ini_reader_load_" + std::to_string(getpid()) + ".conf";
    {
        std::ofstream out(path, std::ios::binary);
        out << "[a]\r\nx = 1\r\ny = two\r\n";
    }
    IniFile ini = IniFile::load(path);
    ASSERT_EQ(ini.sections(), std::vector<std::string>{"a"});
    EXPECT_EQ(ini.get("a", "x"), "1");
    EXPECT_EQ(ini.get("a", "y"), "two");
    std::remove(path.c_str());
}

TEST(IniReader, EmptyTextHasNoSections)
{
    EXPECT_TRUE(parse("").sections().empty());
    EXPECT_TRUE(parse("\n\n   \n# only a comment\n").sections().empty());
}

// Whole-line comments only.
TEST(IniReader, CommentLines)
{
    IniFile ini = parse("# comment\n; another\n[s]\n  # indented comment\n\t; and this\nkey = a # b ; c\n");
    EXPECT_EQ(ini.get("s", "key"), "a # b ; c");
    EXPECT_FALSE(ini.raw("s", "# indented comment").has_value());
}

TEST(IniReader, CommentInsideAContinuedValueIsSkipped)
{
    IniFile ini = parse("[s]\nkey = one\n  # not a line of the value\n  two\n");
    EXPECT_EQ(ini.get("s", "key"), "one\ntwo");
}

// Blank lines.
TEST(IniReader, BlankLinesInsideAValueBecomeEmptyLinesAndTrailingOnesAreDropped)
{
    IniFile ini = parse("[s]\nkey = one\n\n   \n  two\n\n\nother = 3\n\n");
    EXPECT_EQ(ini.get("s", "key"), "one\n\n\ntwo");
    EXPECT_EQ(ini.get("s", "other"), "3");
}

TEST(IniReader, BlankLineAfterAKeyWithoutContinuationIsDropped)
{
    IniFile ini = parse("[s]\nkey = one\n\n\n[t]\n");
    EXPECT_EQ(ini.get("s", "key"), "one");
}

// Section headers.
TEST(IniReader, SectionHeaders)
{
    IniFile ini = parse("  [car 10]  \n[Truck_40] text after the bracket is ignored\n[car_10]\n[x]]\n");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"car 10", "Truck_40", "car_10", "x"}));
}

TEST(IniReader, SectionNamesAreCaseSensitive)
{
    IniFile ini = parse("[classes]\na = 1\n[Classes]\na = 2\n");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"classes", "Classes"}));
    EXPECT_EQ(ini.get("classes", "a"), "1");
    EXPECT_EQ(ini.get("Classes", "a"), "2");
}

TEST(IniReader, EmptyBracketsAreNoSectionHeader)
{
    EXPECT_NE(parse_error("[s]\n[]\n"), "");
    EXPECT_NE(parse_error("[]\n"), "");
}

// Key lines.
TEST(IniReader, KeyLines)
{
    IniFile ini = parse("[s]\n"
                        "a = 1\n"
                        "b: 2\n"
                        "c : d = e\n"
                        "f = g : h\n"
                        "spaced key   =   value with  inner  blanks  \n"
                        "empty =\n"
                        "empty2:   \n"
                        "url = http://x\n");
    EXPECT_EQ(ini.get("s", "a"), "1");
    EXPECT_EQ(ini.get("s", "b"), "2");
    EXPECT_EQ(ini.get("s", "c"), "d = e");
    EXPECT_EQ(ini.get("s", "f"), "g : h");
    EXPECT_EQ(ini.get("s", "spaced key"), "value with  inner  blanks");
    EXPECT_EQ(ini.get("s", "empty"), "");
    EXPECT_EQ(ini.get("s", "empty2"), "");
    EXPECT_EQ(ini.get("s", "url"), "http://x");
}

TEST(IniReader, KeysAreCaseInsensitive)
{
    IniFile ini = parse("[s]\nMAX_GVW__KN = 35\nMixed_Case = x\n");
    EXPECT_EQ(ini.get("s", "max_GVW__kN"), "35");
    EXPECT_EQ(ini.get("s", "max_gvw__kn"), "35");
    EXPECT_EQ(ini.get("s", "MIXED_CASE"), "x");
    EXPECT_EQ(ini.raw("s", "mixed_case"), std::optional<std::string>("x"));
}

TEST(IniReader, AbsentKeyFailsTheLookup)
{
    IniFile ini = parse("[s]\na = 1\n");
    EXPECT_FALSE(ini.raw("s", "b").has_value());
    EXPECT_FALSE(ini.raw("t", "a").has_value());
    EXPECT_NE(get_error(ini, "s", "b"), "");
    EXPECT_NE(get_error(ini, "t", "a"), "");
}

// Continuation lines.
TEST(IniReader, ContinuationLinesByIndentation)
{
    IniFile ini = parse("[s]\n"
                        "key = first\n"
                        "   second\n"
                        "\tthird = not a key\n"
                        "next = 2\n");
    EXPECT_EQ(ini.get("s", "key"), "first\nsecond\nthird = not a key");
    EXPECT_EQ(ini.get("s", "next"), "2");
    EXPECT_FALSE(ini.raw("s", "third").has_value());
}

TEST(IniReader, ContinuationIsMeasuredAgainstTheKeyLine)
{
    // Keys indented alike are separate keys; a line indented further than its key continues it.
    IniFile ini = parse("[s]\n  a = 1\n  b = 2\n    more\n c = 3\n");
    EXPECT_EQ(ini.get("s", "a"), "1");
    EXPECT_EQ(ini.get("s", "b"), "2\nmore");
    EXPECT_EQ(ini.get("s", "c"), "3");
}

TEST(IniReader, EmptyValueContinued)
{
    IniFile ini = parse("[s]\nkey =\n  1\n  2\n");
    EXPECT_EQ(ini.get("s", "key"), "\n1\n2");
}

TEST(IniReader, IndentedLineAfterASectionHeaderIsAKeyLine)
{
    IniFile ini = parse("[s]\n    a = 1\n");
    EXPECT_EQ(ini.get("s", "a"), "1");
}

// DEFAULT.
TEST(IniReader, DefaultIsTheFallbackOfEverySection)
{
    IniFile ini = parse("[DEFAULT]\nshared = d\nover = d\n[a]\nover = a\n[classes]\n");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"a", "classes"}));
    EXPECT_FALSE(ini.has_section("DEFAULT"));
    EXPECT_EQ(ini.get("a", "shared"), "d");
    EXPECT_EQ(ini.get("a", "over"), "a");
    EXPECT_EQ(ini.get("classes", "SHARED"), "d");
    EXPECT_EQ(ini.get("classes", "over"), "d");
}

TEST(IniReader, OnlyDefaultSpelledExactlyIsSpecial)
{
    IniFile ini = parse("[Default]\nx = 1\n[s]\n");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Default", "s"}));
    EXPECT_FALSE(ini.raw("s", "x").has_value());
}

TEST(IniReader, DefaultAfterOtherSections)
{
    IniFile ini = parse("[s]\n[DEFAULT]\nx = 1\n");
    EXPECT_EQ(ini.get("s", "x"), "1");
}

// Interpolation.
TEST(IniReader, Interpolation)
{
    IniFile ini = parse("[DEFAULT]\nbase = 10\ndefault_ref = %(own)s!\n"
                        "[s]\nown = o\nref = %(base)s kN\nnested = <%(ref)s>\npercent = 100%%\n"
                        "upper = %(BASE)s\ntwo = %(own)s%(own)s\n"
                        "[t]\nown = t\n");
    EXPECT_EQ(ini.get("s", "ref"), "10 kN");
    EXPECT_EQ(ini.get("s", "nested"), "<10 kN>");
    EXPECT_EQ(ini.get("s", "percent"), "100%");
    EXPECT_EQ(ini.get("s", "upper"), "10");
    EXPECT_EQ(ini.get("s", "two"), "oo");
    // A DEFAULT value is interpolated in the section that asks for it.
    EXPECT_EQ(ini.get("s", "default_ref"), "o!");
    EXPECT_EQ(ini.get("t", "default_ref"), "t!");
    // raw keeps the text as written.
    EXPECT_EQ(ini.raw("s", "percent"), std::optional<std::string>("100%%"));
}

TEST(IniReader, DoublePercentInAReferencedValue)
{
    IniFile ini = parse("[s]\na = 5%%\nb = %(a)s of it\n");
    EXPECT_EQ(ini.get("s", "b"), "5% of it");
}

TEST(IniReader, InterpolationFailures)
{
    IniFile ini = parse("[s]\n"
                        "missing = %(nothere)s\n"
                        "lone = 5 %\n"
                        "other = %d\n"
                        "no_s = %(a)\n"
                        "no_s2 = %(a)x\n"
                        "empty_name = %()s\n"
                        "unclosed = %(a\n"
                        "self = %(self)s\n"
                        "a = 1\n");
    for (const char* key : {"missing", "lone", "other", "no_s", "no_s2", "empty_name", "unclosed", "self"}) {
        std::string message = get_error(ini, "s", key);
        EXPECT_NE(message, "") << key;
        EXPECT_NE(message.find("test.conf"), std::string::npos) << message;
    }
}

TEST(IniReader, InterpolationDepthIsAtMostTen)
{
    // v1 refers to v2 and so on; v(n) holds no further reference.
    auto chain = [](int n) {
        std::string text = "[s]\n";
        for (int i = 1; i < n; ++i) text += "v" + std::to_string(i) + " = %(v" + std::to_string(i + 1) + ")s\n";
        text += "v" + std::to_string(n) + " = end\n";
        return parse(text);
    };
    // Ten values that hold a reference, the eleventh plain: ten levels.
    EXPECT_EQ(chain(11).get("s", "v1"), "end");
    // Eleven values that hold a reference: too deep.
    EXPECT_NE(get_error(chain(12), "s", "v1"), "");
    EXPECT_EQ(chain(12).get("s", "v2"), "end");
}

// Load failures.
TEST(IniReader, KeyLineBeforeTheFirstSectionFails)
{
    std::string message = parse_error("key = 1\n[s]\n");
    EXPECT_NE(message.find("test.conf"), std::string::npos) << message;
    EXPECT_NE(message.find("line 1"), std::string::npos) << message;
}

TEST(IniReader, LinesOfNoKindAreCollectedAndFailAfterTheWholeFile)
{
    std::string message = parse_error("[s]\na = 1\nno delimiter here\n[t]\nalso none\nb = 2\n");
    EXPECT_NE(message.find("test.conf"), std::string::npos) << message;
    EXPECT_NE(message.find("line 3"), std::string::npos) << message;
    EXPECT_NE(message.find("line 5"), std::string::npos) << message;
    EXPECT_NE(message.find("no delimiter here"), std::string::npos) << message;
}

TEST(IniReader, EmptyKeyFails)
{
    EXPECT_NE(parse_error("[s]\n= value\n"), "");
    EXPECT_NE(parse_error("[s]\n  : value\n"), "");
}

TEST(IniReader, DuplicateSectionFails)
{
    std::string message = parse_error("[s]\na = 1\n[t]\n[s]\nb = 2\n");
    EXPECT_NE(message.find("test.conf"), std::string::npos) << message;
    EXPECT_NE(message.find("'s'"), std::string::npos) << message;
    EXPECT_NE(parse_error("[DEFAULT]\n[DEFAULT]\n"), "");
}

TEST(IniReader, DuplicateKeyFails)
{
    EXPECT_NE(parse_error("[s]\na = 1\na = 2\n"), "");
    EXPECT_NE(parse_error("[s]\nkey = 1\nKEY = 2\n"), "");
    EXPECT_NE(parse_error("[DEFAULT]\nkey = 1\nKey: 2\n"), "");
    // The same key in two sections is fine.
    EXPECT_EQ(parse_error("[s]\na = 1\n[t]\na = 2\n"), "");
}

TEST(IniReader, LineEndings)
{
    IniFile ini = parse("[s]\r\na = 1\r\n  more\rb = 2");
    EXPECT_EQ(ini.get("s", "a"), "1\nmore");
    EXPECT_EQ(ini.get("s", "b"), "2");
}
