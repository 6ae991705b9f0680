// The INI dialect of vehicle_classes.conf, rule by rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "failure.h"
#include "ini_reader.h"
#include "scratch_folder.h"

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

// Texts read by more than one row.
const char* const KEY_LINES = "[s]\n"
                              "a = 1\n"
                              "b: 2\n"
                              "c : d = e\n"
                              "f = g : h\n"
                              "spaced key   =   value with  inner  blanks  \n"
                              "empty =\n"
                              "empty2:   \n"
                              "url = http://x\n";
const char* const INTERPOLATION = "[DEFAULT]\nbase = 10\ndefault_ref = %(own)s!\n"
                                  "[s]\nown = o\nref = %(base)s kN\nnested = <%(ref)s>\npercent = 100%%\n"
                                  "upper = %(BASE)s\ntwo = %(own)s%(own)s\n"
                                  "[t]\nown = t\n";
const char* const DEFAULTS = "[DEFAULT]\nshared = d\nover = d\n[a]\nover = a\n[classes]\n";
const char* const CONTINUED = "[s]\nkey = first\n   second\n\tthird = not a key\nnext = 2\n";
const char* const INTERPOLATION_FAILURES = "[s]\n"
                                           "missing = %(nothere)s\n"
                                           "lone = 5 %\n"
                                           "other = %d\n"
                                           "no_s = %(a)\n"
                                           "no_s2 = %(a)x\n"
                                           "empty_name = %()s\n"
                                           "unclosed = %(a\n"
                                           "self = %(self)s\n"
                                           "a = 1\n";

// The interpolated value of section and key in the text.
struct ValueCase {
    const char* rule;
    const char* text;
    const char* section;
    const char* key;
    const char* value;
};
const ValueCase VALUES[] = {
    {"whole-line comments only", "# comment\n; another\n[s]\n  # indented comment\n\t; and this\nkey = a # b ; c\n",
     "s", "key", "a # b ; c"},
    {"a comment inside a continued value is skipped", "[s]\nkey = one\n  # not a line of the value\n  two\n", "s",
     "key", "one\ntwo"},
    {"blank lines inside a value become empty lines", "[s]\nkey = one\n\n   \n  two\n\n\nother = 3\n\n", "s", "key",
     "one\n\n\ntwo"},
    {"trailing blank lines are dropped", "[s]\nkey = one\n\n   \n  two\n\n\nother = 3\n\n", "s", "other", "3"},
    {"a blank line after a key without continuation is dropped", "[s]\nkey = one\n\n\n[t]\n", "s", "key", "one"},
    {"section names are case-sensitive", "[classes]\na = 1\n[Classes]\na = 2\n", "classes", "a", "1"},
    {"section names are case-sensitive", "[classes]\na = 1\n[Classes]\na = 2\n", "Classes", "a", "2"},
    {"key line with =", KEY_LINES, "s", "a", "1"},
    {"key line with :", KEY_LINES, "s", "b", "2"},
    {"the first delimiter splits, : before =", KEY_LINES, "s", "c", "d = e"},
    {"the first delimiter splits, = before :", KEY_LINES, "s", "f", "g : h"},
    {"blanks around key and value go, inner ones stay", KEY_LINES, "s", "spaced key", "value with  inner  blanks"},
    {"an empty value after =", KEY_LINES, "s", "empty", ""},
    {"an empty value after :", KEY_LINES, "s", "empty2", ""},
    {"a : inside the value", KEY_LINES, "s", "url", "http://x"},
    {"keys are case-insensitive", "[s]\nMAX_GVW__KN = 35\nMixed_Case = x\n", "s", "max_GVW__kN", "35"},
    {"keys are case-insensitive", "[s]\nMAX_GVW__KN = 35\nMixed_Case = x\n", "s", "max_gvw__kn", "35"},
    {"keys are case-insensitive", "[s]\nMAX_GVW__KN = 35\nMixed_Case = x\n", "s", "MIXED_CASE", "x"},
    {"continuation lines by indentation", CONTINUED, "s", "key", "first\nsecond\nthird = not a key"},
    {"the key after a continued value", CONTINUED, "s", "next", "2"},
    {"keys indented alike are separate keys", "[s]\n  a = 1\n  b = 2\n    more\n c = 3\n", "s", "a", "1"},
    {"a line indented further than its key continues it", "[s]\n  a = 1\n  b = 2\n    more\n c = 3\n", "s", "b",
     "2\nmore"},
    {"a line indented less than the key before is a key", "[s]\n  a = 1\n  b = 2\n    more\n c = 3\n", "s", "c", "3"},
    {"an empty value continued", "[s]\nkey =\n  1\n  2\n", "s", "key", "\n1\n2"},
    {"an indented line after a section header is a key line", "[s]\n    a = 1\n", "s", "a", "1"},
    {"DEFAULT is the fallback of every section", DEFAULTS, "a", "shared", "d"},
    {"a section's own key comes before DEFAULT", DEFAULTS, "a", "over", "a"},
    {"DEFAULT keys are case-insensitive too", DEFAULTS, "classes", "SHARED", "d"},
    {"a section without the key takes DEFAULT's", DEFAULTS, "classes", "over", "d"},
    {"DEFAULT after other sections", "[s]\n[DEFAULT]\nx = 1\n", "s", "x", "1"},
    {"a reference to DEFAULT", INTERPOLATION, "s", "ref", "10 kN"},
    {"nested references", INTERPOLATION, "s", "nested", "<10 kN>"},
    {"%% is a percent sign", INTERPOLATION, "s", "percent", "100%"},
    {"reference names are case-insensitive", INTERPOLATION, "s", "upper", "10"},
    {"two references in one value", INTERPOLATION, "s", "two", "oo"},
    {"a DEFAULT value is interpolated in the section that asks for it", INTERPOLATION, "s", "default_ref", "o!"},
    {"a DEFAULT value is interpolated in the section that asks for it", INTERPOLATION, "t", "default_ref", "t!"},
    {"%% in a referenced value", "[s]\na = 5%%\nb = %(a)s of it\n", "s", "b", "5% of it"},
    {"the same key in two sections", "[s]\na = 1\n[t]\na = 2\n", "s", "a", "1"},
    {"the same key in two sections", "[s]\na = 1\n[t]\na = 2\n", "t", "a", "2"},
    {"CR LF and lone CR end lines", "[s]\r\na = 1\r\n  more\rb = 2", "s", "a", "1\nmore"},
    {"a last line without line end", "[s]\r\na = 1\r\n  more\rb = 2", "s", "b", "2"},
};

// The uninterpolated value, or nullptr for none.
struct RawCase {
    const char* rule;
    const char* text;
    const char* section;
    const char* key;
    const char* raw;
};
const RawCase RAWS[] = {
    {"an indented comment is no key",
     "# comment\n; another\n[s]\n  # indented comment\n\t; and this\nkey = a # b ; c\n", "s", "# indented comment",
     nullptr},
    {"keys are case-insensitive", "[s]\nMAX_GVW__KN = 35\nMixed_Case = x\n", "s", "mixed_case", "x"},
    {"an absent key", "[s]\na = 1\n", "s", "b", nullptr},
    {"an absent section", "[s]\na = 1\n", "t", "a", nullptr},
    {"a continuation line is no key", CONTINUED, "s", "third", nullptr},
    {"only DEFAULT spelled exactly is the fallback", "[Default]\nx = 1\n[s]\n", "s", "x", nullptr},
    {"raw keeps the text as written", INTERPOLATION, "s", "percent", "100%%"},
};

// The section names in file order.
struct SectionsCase {
    const char* rule;
    const char* text;
    std::vector<std::string> sections;
};
const SectionsCase SECTIONS[] = {
    {"an empty text", "", {}},
    {"blank lines and comments only", "\n\n   \n# only a comment\n", {}},
    {"blanks around the header and text after the bracket are ignored",
     "  [car 10]  \n[Truck_40] text after the bracket is ignored\n[car_10]\n[x]]\n",
     {"car 10", "Truck_40", "car_10", "x"}},
    {"section names are case-sensitive", "[classes]\na = 1\n[Classes]\na = 2\n", {"classes", "Classes"}},
    {"DEFAULT is no section of its own", DEFAULTS, {"a", "classes"}},
    {"only DEFAULT spelled exactly is special", "[Default]\nx = 1\n[s]\n", {"Default", "s"}},
};

// Texts that fail to load, and what the message must name (the file, always).
struct ParseFailure {
    const char* rule;
    const char* text;
    std::vector<std::string> names;
};
const ParseFailure PARSE_FAILURES[] = {
    {"empty brackets are no section header", "[s]\n[]\n", {}},
    {"empty brackets are no section header", "[]\n", {}},
    {"a key line before the first section", "key = 1\n[s]\n", {"test.conf", "line 1"}},
    {"lines of no kind are collected and fail after the whole file",
     "[s]\na = 1\nno delimiter here\n[t]\nalso none\nb = 2\n",
     {"test.conf", "line 3", "line 5", "no delimiter here"}},
    {"an empty key", "[s]\n= value\n", {}},
    {"an empty key", "[s]\n  : value\n", {}},
    {"a duplicate section", "[s]\na = 1\n[t]\n[s]\nb = 2\n", {"test.conf", "'s'"}},
    {"a duplicate DEFAULT", "[DEFAULT]\n[DEFAULT]\n", {}},
    {"a duplicate key", "[s]\na = 1\na = 2\n", {}},
    {"a duplicate key in another letter case", "[s]\nkey = 1\nKEY = 2\n", {}},
    {"a duplicate key in DEFAULT", "[DEFAULT]\nkey = 1\nKey: 2\n", {}},
};

// Lookups that fail, each with a message that names the file.
struct GetFailure {
    const char* rule;
    const char* text;
    const char* section;
    const char* key;
};
const GetFailure GET_FAILURES[] = {
    {"an absent key", "[s]\na = 1\n", "s", "b"},
    {"an absent section", "[s]\na = 1\n", "t", "a"},
    {"a reference to an absent key", INTERPOLATION_FAILURES, "s", "missing"},
    {"a lone %", INTERPOLATION_FAILURES, "s", "lone"},
    {"% with another letter", INTERPOLATION_FAILURES, "s", "other"},
    {"a reference without s", INTERPOLATION_FAILURES, "s", "no_s"},
    {"a reference with another letter", INTERPOLATION_FAILURES, "s", "no_s2"},
    {"a reference without a name", INTERPOLATION_FAILURES, "s", "empty_name"},
    {"an unclosed reference", INTERPOLATION_FAILURES, "s", "unclosed"},
    {"a value that refers to itself", INTERPOLATION_FAILURES, "s", "self"},
};

}  // namespace

TEST(IniReader, Values)
{
    for (const ValueCase& c : VALUES) {
        SCOPED_TRACE(std::string(c.rule) + ": " + c.section + "/" + c.key);
        std::string message = parse_error(c.text);
        if (!message.empty()) {
            ADD_FAILURE() << message;
            continue;
        }
        EXPECT_EQ(parse(c.text).get(c.section, c.key), c.value);
    }
}

TEST(IniReader, RawValues)
{
    for (const RawCase& c : RAWS) {
        SCOPED_TRACE(std::string(c.rule) + ": " + c.section + "/" + c.key);
        std::optional<std::string> raw = parse(c.text).raw(c.section, c.key);
        if (c.raw)
            EXPECT_EQ(raw, std::optional<std::string>(c.raw));
        else
            EXPECT_FALSE(raw.has_value()) << *raw;
    }
}

TEST(IniReader, Sections)
{
    for (const SectionsCase& c : SECTIONS) {
        SCOPED_TRACE(c.rule);
        IniFile ini = parse(c.text);
        EXPECT_EQ(ini.sections(), c.sections);
        EXPECT_FALSE(ini.has_section("DEFAULT"));
        for (const std::string& section : c.sections) EXPECT_TRUE(ini.has_section(section)) << section;
    }
}

TEST(IniReader, LoadFailures)
{
    for (const ParseFailure& c : PARSE_FAILURES) {
        SCOPED_TRACE(c.rule);
        std::string message = parse_error(c.text);
        EXPECT_NE(message, "");
        for (const std::string& name : c.names) EXPECT_NE(message.find(name), std::string::npos) << message;
    }
}

TEST(IniReader, LookupFailures)
{
    for (const GetFailure& c : GET_FAILURES) {
        SCOPED_TRACE(std::string(c.rule) + ": " + c.section + "/" + c.key);
        std::string message = get_error(parse(c.text), c.section, c.key);
        EXPECT_NE(message, "");
        EXPECT_NE(message.find("test.conf"), std::string::npos) << message;
    }
}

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
    const ScratchFolder folder("ini_reader");
    const std::string path = folder.file("load.conf");
    {
        std::ofstream out(path, std::ios::binary);
        out << "[a]\r\nx = 1\r\ny = two\r\n";
    }
    IniFile ini = IniFile::load(path);
    ASSERT_EQ(ini.sections(), std::vector<std::string>{"a"});
    EXPECT_EQ(ini.get("a", "x"), "1");
    EXPECT_EQ(ini.get("a", "y"), "two");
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
