// The record writer: the exact text of vehicles and values.
#include <gtest/gtest.h>

#include <clocale>

#include "codec_test_support.h"
#include "error.h"
#include "failure.h"
#include "swd_tag_generators.h"
#include "swd_tag_parsers.h"

using namespace wimdesk;
using namespace wimdesk::testing;

TEST(RecordWriter, WritesVehicles)
{
    struct Case {
        VehicleRecord record;
        const char* xml;
    };
    const Case cases[] = {
        {{}, "<vehicle></vehicle>"},
        {{{"wim_v__kmh", 36.0}, {"wim_v", Float(10)}, {"wim_lane", 3LL}},
         "<vehicle><wim><v>10</v><lane>3</lane></wim></vehicle>"},
        {{{"other_pb_note", Text("a<b")}}, "<vehicle><other><pb><note>a&lt;b</note></pb></other></vehicle>"},
        {{{"other_pb_note", Text("\"x\" & 'y' > \xC3\xA9")}},
         "<vehicle><other><pb><note>\"x\" &amp; 'y' &gt; \xC3\xA9</note></pb></other></vehicle>"},
        {{{"wim_axconfig", Text()}, {"wim_acws", FloatList{}}, {"wim_acws__t", DoubleList{}}, {"wim_trace", IntList{}}},
         "<vehicle><wim><axconfig></axconfig><acws></acws><trace></trace></wim></vehicle>"},
        // Sections always in the order wim, lwh, anpr, other; entries in record order inside each.
        {{{"anpr_lp", Text("W-1")},
          {"other_pb_info", Text("i")},
          {"lwh_id", 4LL},
          {"wim_cls", 5LL},
          {"lwh_v", Float(2.5)}},
         "<vehicle><wim><cls>5</cls></wim><lwh><id>4</id><v>2.5</v></lwh><anpr><lp>W-1</lp></anpr>"
         "<other><pb><info>i</info></pb></other></vehicle>"},
        // pb fields gather in one pb element where the first of them stands.
        {{{"other_x", RawFragment{"<x/>"}},
          {"other_pb_note", Text("n")},
          {"other_y", RawFragment{"<y>1</y> "}},
          {"other_pb_z", RawFragment{"<z/>"}},
          {"other_pb_info", Text("i")}},
         "<vehicle><other><x/><pb><note>n</note><z/><info>i</info></pb><y>1</y> </other></vehicle>"},
        // Raw fragments go back unchanged; those of no section after the sections, in record order.
        {{{"wim_probe", RawFragment{"<probe a=\"1\">t</probe> "}},
          {"extra", RawFragment{"<extra/>"}},
          {"other_x", RawFragment{"<x/>"}},
          {"wim_lane", 1LL},
          {"alpha", RawFragment{"<alpha>a\nb</alpha> "}}},
         "<vehicle><wim><probe a=\"1\">t</probe> <lane>1</lane></wim><other><x/></other><extra/>"
         "<alpha>a&#10;b</alpha> </vehicle>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(generate_xml_vehicle(c.record), c.xml);
    }
}

TEST(RecordWriter, WritesEachKindInItsForm)
{
    struct Case {
        const char* key;
        RecordValue value;
        const char* xml;  // the wim section's content
    };
    const Case cases[] = {
        {"wim_axgrps", IntList{2, 1}, "<axgrps>21</axgrps>"},
        {"wim_axgrps", IntList{10}, "<axgrps>A</axgrps>"},
        {"wim_axgrps", IntList{0, 34}, "<axgrps>0Y</axgrps>"},
        {"wim_trace", IntList{1, 2, 3}, "<trace>1,2,3</trace>"},
        {"wim_ts", DateTime{2021, 5, 3, 7, 4, 5, 999}, "<ts>2021-05-03-07-04-05-000</ts>"},
        {"wim_ets", DateTime{2021, 12, 31, 23, 59, 59, 123999}, "<ets>2021-12-31-23-59-59-123</ets>"},
        {"wim_gvw", Float(123.456789), "<gvw>123.457</gvw>"},
        {"wim_v", Float(0.00001), "<v>1e-05</v>"},
        {"wim_rcs", Float(1234567.0), "<rcs>1.23457e+06</rcs>"},
        {"wim_T", Float(-0.5), "<T>-0.5</T>"},
        {"wim_cls", -3LL, "<cls>-3</cls>"},
        {"wim_acws", FloatList{Float(12.0), Float(7.25)}, "<acws><w>12</w><w>7.25</w></acws>"},
        {"wim_abws", FloatList{Float(1)}, "<abws><w>1</w></abws>"},
        {"wim_ads", FloatList{Float(3.5)}, "<ads><d>3.5</d></ads>"},
        {"wim_temps", FloatList{Float(20)}, "<temps><T>20</T></temps>"},
        {"wim_sss", FloatList{Float(2)}, "<sss><s>2</s></sss>"},
        {"wim_tyretype", IntList{1, 2}, "<tyretype><type>1</type><type>2</type></tyretype>"},
        {"wim_altclss", IntList{40}, "<altclss><cls>40</cls></altclss>"},
        {"wim_vol", OverloadPair{400.0, 12.5}, "<vol><max>400.0</max><over>12.5</over></vol>"},
        {"wim_aol", GroupOverloads{{Text("2+3"), Float(100), Float(5.5)}, {Text(), Float(1e6), Float(0)}},
         "<aol><axgrp><list>2+3</list><max>100</max><over>5.5</over></axgrp>"
         "<axgrp><list></list><max>1e+06</max><over>0</over></axgrp></aol>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(generate_xml_vehicle({{c.key, c.value}}), std::string("<vehicle><wim>") + c.xml + "</wim></vehicle>");
    }
}

TEST(RecordWriter, ElementHelpers)
{
    EXPECT_EQ(xml_element("note", Text()), "<note></note>");
    EXPECT_EQ(xml_element("max", 400.0), "<max>400.0</max>");
    EXPECT_EQ(xml_element("max", Float(400.0)), "<max>400</max>");
    EXPECT_EQ(xml_list_element("acws", "w", FloatList{}), "<acws></acws>");
    EXPECT_EQ(xml_list_element("x", "d", DoubleList{0.5, 1e16}), "<x><d>0.5</d><d>1e+16</d></x>");
    EXPECT_EQ(xml_dict("vol", VehicleRecord{{"over", 1.0}, {"max", 2.0}}), "<vol><over>1.0</over><max>2.0</max></vol>");
    EXPECT_EQ(xml_list_dict("aol", "axgrp", {}), "<aol></aol>");
    EXPECT_EQ(format_trova_time(DateTime{987, 1, 2, 3, 4, 5, 6000}), "0987-01-02-03-04-05-006");
    EXPECT_THROW(xml_element("lane", IntList{1}), Error);
}

TEST(RecordWriter, ToBase)
{
    struct Case {
        long long number;
        int base;
        const char* digits;
    };
    const Case cases[] = {{0, 35, "0"},  {10, 35, "A"}, {34, 35, "Y"},    {35, 35, "10"}, {255, 16, "FF"},
                          {5, 2, "101"}, {35, 36, "Z"}, {1295, 36, "ZZ"}, {9, 10, "9"}};
    for (const Case& c : cases) EXPECT_EQ(to_base(c.number, c.base), c.digits) << c.number << " in base " << c.base;
    EXPECT_THROW(to_base(5, 1), Error);
    EXPECT_THROW(to_base(5, 37), Error);
    EXPECT_THROW(to_base(-1, 10), Error);
}

TEST(RecordWriter, RefusesValuesItCannotWrite)
{
    EXPECT_THROW(generate_xml_vehicle({{"wim_axgrps", IntList{35}}}), Error);
    EXPECT_THROW(generate_xml_vehicle({{"wim_axgrps", IntList{-1}}}), Error);
    EXPECT_THROW(generate_xml_vehicle({{"wim_acws", 3LL}}), Error);
    EXPECT_THROW(generate_xml_vehicle({{"wim_vol", Float(3)}}), Error);
    // Outside the sections only an element's XML has a place.
    EXPECT_EQ(failure_message([] {
                  generate_xml_vehicle({{"extra", 3LL}});
              }),
              "Cannot write extra: expected the XML of an element");
}

TEST(RecordWriter, WritesTheSameTextUnderADecimalCommaLocale)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not generated";
    std::string xml = generate_xml_vehicle({{"wim_v", Float(12.5)}, {"wim_vol", OverloadPair{400.5, 0.25}}});
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(xml, "<vehicle><wim><v>12.5</v><vol><max>400.5</max><over>0.25</over></vol></wim></vehicle>");
}

TEST(RecordWriter, WhatReadingAndWritingBackKeeps)
{
    CapturedWarnings warnings;
    std::string in =
        "<vehicle>\n  <other><pb><note>\xC3\xBC</note></pb></other><junk a=\"1\"/>"
        "<wim  x=\"y\"><ts>2021-05-03-12-34-56-123999</ts><gvw>123.456789</gvw>"
        "<vol><over>1</over><max>2</max></vol><lane>01</lane><probe k=\"\xC3\xA9\">v</probe>\t</wim></vehicle>";
    std::string out = generate_xml_vehicle(parse_vehicle_xml(in, 9.81));
    EXPECT_EQ(
        out, "<vehicle><wim><ts>2021-05-03-12-34-56-123</ts><gvw>123.457</gvw><vol><max>2.0</max><over>1.0</over></vol>"
             "<lane>1</lane><probe k=\"\xC3\xA9\">v</probe>\t</wim><other><pb><note>\xC3\xBC</note></pb></other>"
             "<junk a=\"1\"/></vehicle>");
    // Written back and read again, the record is the same.
    EXPECT_EQ(generate_xml_vehicle(parse_vehicle_xml(out, 9.81)), out);
}

// A record's line must stay one line, whatever its values hold: line breaks read from character
// references go back as references, in text, in raw fragments and in their tails.
TEST(RecordWriter, KeepsEachVehicleOnOneLine)
{
    struct Case {
        const char* what;
        VehicleRecord record;
        const char* xml;
    };
    const Case cases[] = {
        {"text",
         {{"other_pb_note", Text("a\nb\rc\td")}},
         "<vehicle><other><pb><note>a&#10;b&#13;c\td</note></pb></other></vehicle>"},
        {"a raw fragment's text and tail",
         {{"wim_probe", RawFragment{"<probe a=\"&#10;\">x\ny</probe>\r\n"}}},
         "<vehicle><wim><probe a=\"&#10;\">x&#10;y</probe>&#13;&#10;</wim></vehicle>"},
        {"a line break between attributes",
         {{"wim_probe", RawFragment{"<probe\na=\"1\"/>"}}},
         "<vehicle><wim><probe a=\"1\"/></wim></vehicle>"},
        {"CDATA",
         {{"wim_probe", RawFragment{"<probe><![CDATA[x\ny]]></probe>"}}},
         "<vehicle><wim><probe><![CDATA[x]]>&#10;<![CDATA[y]]></probe></wim></vehicle>"},
        {"a comment",
         {{"wim_probe", RawFragment{"<probe><!-- x\ny --></probe>"}}},
         "<vehicle><wim><probe><!-- x y --></probe></wim></vehicle>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml = generate_xml_vehicle(c.record);
        EXPECT_EQ(xml, c.xml);
        EXPECT_EQ(xml.find_first_of("\n\r"), std::string::npos);
    }
    // Read back, the text is what was written.
    CapturedWarnings quiet;
    const VehicleRecord back = parse_vehicle_xml(generate_xml_vehicle({{"other_pb_note", Text("a\nb\rc\td")}}), 9.81);
    EXPECT_EQ(back, (VehicleRecord{{"other_pb_note", Text("a\nb\rc\td")}}));
}

TEST(RecordWriter, RefusesCharactersAnXmlFileCannotHold)
{
    const std::string cases[] = {std::string("a\0b", 3), "\x01", "\x1b[2J", "\xEF\xBF\xBE", "\xED\xA0\x80"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::string message = failure_message([&] {
            generate_xml_vehicle({{"other_pb_note", Text("x" + text)}});
        });
        EXPECT_EQ(message.substr(0, 31), "Cannot write note: it holds the");
        EXPECT_NE(message.find("which an XML file cannot hold"), std::string::npos);
        EXPECT_EQ(message.find('\x1b'), std::string::npos) << "quoted input is escaped";
    }
    EXPECT_EQ(failure_message([] {
                  generate_xml_vehicle({{"other_pb_note", Text("\x1b[2J")}});
              }),
              "Cannot write note: it holds the character \\x1b, which an XML file cannot hold");
}
