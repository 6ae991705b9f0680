// The record reader: keys, their order, value types, raw fragments, warnings and failures.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <clocale>

#include "codec_test_support.h"
#include "error.h"
#include "failure.h"
#include "swd_tag_parsers.h"

using namespace wimdesk;
using namespace wimdesk::testing;

namespace {

VehicleRecord parse(const std::string& xml, double g = 9.81) { return parse_vehicle_xml(xml, g); }

const RecordValue& at(const VehicleRecord& r, const std::string& key)
{
    const RecordValue* v = r.find(key);
    if (!v) throw std::runtime_error("no key " + key);
    return *v;
}

std::string error_of(const std::string& xml)
{
    return failure_message([&] { parse(xml); });
}

}  // namespace

TEST(RecordReader, DerivedKeysStandJustBeforeTheirSource)
{
    VehicleRecord r =
        parse("<vehicle><wim><lane>1</lane><v>10</v><gvw>100</gvw><acws><w>10</w><w>20</w></acws></wim></vehicle>", 10);
    EXPECT_EQ(keys_of(r), (std::vector<std::string>{"wim_lane", "wim_v__kmh", "wim_v", "wim_gvw__t", "wim_gvw",
                                                    "wim_acws__t", "wim_acws"}));
    // Derived values are plain doubles, the sources Floats: the writer prints them differently.
    EXPECT_EQ(at(r, "wim_v__kmh"), RecordValue(36.0));
    EXPECT_EQ(at(r, "wim_v"), RecordValue(Float(10)));
    EXPECT_EQ(at(r, "wim_gvw__t"), RecordValue(10.0));
    EXPECT_EQ(at(r, "wim_acws__t"), RecordValue(DoubleList{1.0, 2.0}));
    EXPECT_EQ(at(r, "wim_acws"), RecordValue(FloatList{Float(10), Float(20)}));
}

TEST(RecordReader, SectionFunctionsDefaultToTonnesOf981)
{
    const char xml[] = "<wim><acws><w>9.81</w><w>19.62</w></acws></wim>";
    xmlDocPtr doc = xmlReadMemory(xml, sizeof xml - 1, nullptr, nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    VehicleRecord r = process_wim_children(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    EXPECT_EQ(at(r, "wim_acws__t"), RecordValue(DoubleList{1.0, 2.0}));
}

TEST(RecordReader, ASetKeyKeepsItsFirstPlace)
{
    // Within a section, and across a second wim section that merges into the first.
    VehicleRecord r = parse("<vehicle><wim><lane>1</lane><cls>5</cls><lane>2</lane></wim>"
                            "<anpr><lp>X</lp></anpr><wim><naxles>3</naxles><cls>7</cls></wim></vehicle>");
    EXPECT_EQ(keys_of(r), (std::vector<std::string>{"wim_lane", "wim_cls", "anpr_lp", "wim_naxles"}));
    EXPECT_EQ(at(r, "wim_lane"), RecordValue(2LL));
    EXPECT_EQ(at(r, "wim_cls"), RecordValue(7LL));
}

TEST(RecordReader, SectionsAreReadInTheirFileOrder)
{
    VehicleRecord r = parse("<vehicle><anpr><lane>2</lane></anpr><wim><lane>1</lane></wim>"
                            "<other><pb><note>n</note></pb></other><lwh><id>4</id></lwh></vehicle>");
    EXPECT_EQ(keys_of(r), (std::vector<std::string>{"anpr_lane", "wim_lane", "other_pb_note", "lwh_id"}));
}

struct TypedCase {
    const char* xml;  // inside <vehicle>
    const char* key;
    RecordValue expected;
};

TEST(RecordReader, TypesEachValueByItsTag)
{
    const TypedCase cases[] = {
        {"<wim><axgrps>2A</axgrps></wim>", "wim_axgrps", IntList{2, 10}},
        {"<wim><axgrps>1ay</axgrps></wim>", "wim_axgrps", IntList{1, 10, 34}},
        {"<wim><trace>1,2,3</trace></wim>", "wim_trace", IntList{1, 2, 3}},
        {"<wim><trace> 4 , -5 </trace></wim>", "wim_trace", IntList{4, -5}},
        {"<wim><axconfig></axconfig></wim>", "wim_axconfig", Text()},
        {"<wim><axconfig>H2S3</axconfig></wim>", "wim_axconfig", Text("H2S3")},
        {"<wim><flags> </flags></wim>", "wim_flags", Text(" ")},
        {"<wim><acws></acws></wim>", "wim_acws", FloatList{}},
        {"<wim><acws></acws></wim>", "wim_acws__t", DoubleList{}},
        {"<wim><ads>\n <d>1.5</d> <x>2e0</x>\n</ads></wim>", "wim_ads", FloatList{Float(1.5), Float(2)}},
        {"<wim><tyretype><type>1</type><type>2</type></tyretype></wim>", "wim_tyretype", IntList{1, 2}},
        {"<wim><lane> 3 </lane></wim>", "wim_lane", 3LL},
        {"<wim><T>-3.5</T></wim>", "wim_T", Float(-3.5)},
        {"<wim><ts>2021-05-03-12-34-56-5</ts></wim>", "wim_ts", DateTime{2021, 5, 3, 12, 34, 56, 500000}},
        {"<wim><ets>2021-5-3-2-4-6-123456</ets></wim>", "wim_ets", DateTime{2021, 5, 3, 2, 4, 6, 123456}},
        {"<wim><vol><over>12.5</over><max>400</max><x>1</x></vol></wim>", "wim_vol", OverloadPair{400, 12.5}},
        {"<wim><aol><axgrp><list>2+3</list><max>190</max><over>5</over></axgrp>"
         "<axgrp><max>100</max><over>1</over><list/></axgrp></aol></wim>",
         "wim_aol", GroupOverloads{{Text("2+3"), Float(190), Float(5)}, {Text(), Float(100), Float(1)}}},
        {"<lwh><ts>2021-05-03-12-34-56-789</ts></lwh>", "lwh_ts", DateTime{2021, 5, 3, 12, 34, 56, 789000}},
        {"<lwh><height>412</height></lwh>", "lwh_height", 412LL},
        {"<lwh><direction>N</direction></lwh>", "lwh_direction", Text("N")},
        {"<lwh><v>22.25</v></lwh>", "lwh_v", Float(22.25)},
        {"<anpr><lp>A&amp;B &#233;</lp></anpr>", "anpr_lp", Text("A&B \xC3\xA9")},
        {"<anpr><lp><![CDATA[a<b]]></lp></anpr>", "anpr_lp", Text("a<b")},
        {"<anpr><confidence>0.75</confidence></anpr>", "anpr_confidence", Float(0.75)},
        {"<anpr><lane>2</lane></anpr>", "anpr_lane", 2LL},
        {"<other><pb><info>x</info></pb></other>", "other_pb_info", Text("x")},
        {"<other><pb><note/></pb></other>", "other_pb_note", Text()},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.xml);
        VehicleRecord r = parse(std::string("<vehicle>") + c.xml + "</vehicle>");
        EXPECT_EQ(at(r, c.key), c.expected);
    }
}

TEST(RecordReader, ReadsNumbersTheSameUnderADecimalCommaLocale)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not generated";
    VehicleRecord r = parse("<vehicle><wim><v>12.5</v></wim></vehicle>");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(at(r, "wim_v"), RecordValue(Float(12.5)));
}

TEST(RecordReader, FailsOnAValueItsKindCannotRead)
{
    struct Case {
        const char* xml;
        const char* message;  // the whole message, or its start when it ends with "..."
    };
    const Case cases[] = {
        {"<wim><axgrps>2 1</axgrps></wim>", "Cannot read wim_axgrps as an axle group string: '2 1'"},
        {"<wim><axgrps>Z</axgrps></wim>", "Cannot read wim_axgrps as an axle group string: 'Z'"},
        {"<wim><axgrps></axgrps></wim>", "Cannot read wim_axgrps as an axle group string: no text"},
        {"<wim><trace>1,,3</trace></wim>", "Cannot read wim_trace piece 2 as an integer: ''"},
        {"<wim><lane></lane></wim>", "Cannot read wim_lane as an integer: no text"},
        {"<wim><lane>3.0</lane></wim>", "Cannot read wim_lane as an integer: '3.0'"},
        {"<wim><v>0x1p3</v></wim>", "Cannot read wim_v as a number: '0x1p3'"},
        {"<wim><gvw>12,5</gvw></wim>", "Cannot read wim_gvw as a number: '12,5'"},
        {"<wim><ts>2021-05-03-12-34-56-1234567</ts></wim>",
         "Cannot read wim_ts as a timestamp: '2021-05-03-12-34-56-1234567'"},
        {"<wim><ts> 2021-05-03-12-34-56-1</ts></wim>", "Cannot read wim_ts as a timestamp: ' 2021-05-03-12-34-56-1'"},
        {"<wim><acws><w>1</w><w>x</w></acws></wim>", "Cannot read wim_acws item 2 as a number: 'x'"},
        {"<wim><altclss><cls/></altclss></wim>", "Cannot read wim_altclss item 1 as an integer: no text"},
        {"<wim><vol><max>1</max></vol></wim>", "Cannot read wim_vol: no 'over' element"},
        {"<wim><vol><max>1</max><over>-</over></vol></wim>", "Cannot read wim_vol/over as a number: '-'"},
        {"<wim><aol><axgrp><max>1</max><over>2</over></axgrp></aol></wim>",
         "Cannot read wim_aol item 1: no 'list' element"},
        {"<lwh><gap>near</gap></lwh>", "Cannot read lwh_gap as an integer: 'near'"},
        {"<anpr><ts>yesterday</ts></anpr>", "Cannot read anpr_ts as a timestamp: 'yesterday'"},
        {"<wim><lane>1</lane>", "Cannot parse vehicle XML (line 1): ..."},
        {"<anpr><lp>M\xFCnchen</lp></anpr>", "Cannot parse vehicle XML (line 1): ..."},  // Latin-1, not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        std::string message = error_of(std::string("<vehicle>") + c.xml + "</vehicle>");
        std::string expected = c.message;
        if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0)
            EXPECT_EQ(message.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3));
        else
            EXPECT_EQ(message, expected);
    }
}

TEST(RecordReader, QuotesALongBadValueCut)
{
    std::string message = error_of("<vehicle><wim><lane>" + std::string(5000, '9') + "x</lane></wim></vehicle>");
    EXPECT_LT(message.size(), 200u);
}

TEST(RecordReader, KeepsAnUnknownElementWholeWithItsTail)
{
    CapturedWarnings warnings;
    VehicleRecord r =
        parse("<vehicle><wim><lane>1</lane><probe id=\"7\" where=\"S\xC3\xBC\x64\">t&amp;<b/>\xC3\xA9</probe>"
              " &lt;tail\xC3\xA9 <cls>3</cls><empty/></wim></vehicle>");
    EXPECT_EQ(keys_of(r), (std::vector<std::string>{"wim_lane", "wim_probe", "wim_cls", "wim_empty"}));
    // Characters outside ASCII stay characters, in attribute values too.
    EXPECT_EQ(at(r, "wim_probe"),
              RecordValue(
                  RawFragment{"<probe id=\"7\" where=\"S\xC3\xBC\x64\">t&amp;<b/>\xC3\xA9</probe> &lt;tail\xC3\xA9 "}));
    EXPECT_EQ(at(r, "wim_empty"), RecordValue(RawFragment{"<empty/>"}));
    EXPECT_EQ(warnings.messages, (std::vector<std::string>{"UNKNOWN TAG IN WIM: probe", "UNKNOWN TAG IN WIM: empty"}));
}

TEST(RecordReader, AnUnknownElementsTailRunsToTheNextElement)
{
    // A comment is no character data: the text on both sides of it belongs to the tail, as the
    // text of an element is all its character data before its first child element.
    CapturedWarnings warnings;
    VehicleRecord r = parse("<vehicle><wim><probe>x</probe> a<!-- c --> b<lane>1</lane></wim>"
                            "<other><odd/><?pi?>t</other></vehicle>");
    EXPECT_EQ(at(r, "wim_probe"), RecordValue(RawFragment{"<probe>x</probe> a b"}));
    EXPECT_EQ(at(r, "other_odd"), RecordValue(RawFragment{"<odd/>t"}));
    EXPECT_EQ(at(r, "wim_lane"), RecordValue(1LL));
}

TEST(RecordReader, WarnsForUnknownElementsOfEverySection)
{
    CapturedWarnings warnings;
    VehicleRecord r = parse("<vehicle><lwh><x1>1</x1></lwh><anpr><x2/></anpr><x3>3</x3>"
                            "<other><pb><note>n</note><x4>4</x4></pb><x5>5</x5></other></vehicle>");
    EXPECT_EQ(keys_of(r),
              (std::vector<std::string>{"lwh_x1", "anpr_x2", "x3", "other_pb_note", "other_pb_x4", "other_x5"}));
    EXPECT_EQ(at(r, "x3"), RecordValue(RawFragment{"<x3>3</x3>"}));
    EXPECT_EQ(at(r, "other_pb_x4"), RecordValue(RawFragment{"<x4>4</x4>"}));
    EXPECT_EQ(warnings.messages,
              (std::vector<std::string>{"UNKNOWN TAG IN LWH: x1", "UNKNOWN TAG IN ANPR: x2", "UNKNOWN TAG IN ROOT: x3",
                                        "UNKNOWN TAG IN OTHER: x4", "UNKNOWN TAG IN OTHER: x5"}));
}

TEST(RecordReader, NeverLoadsAnExternalEntity)
{
    ScratchFolder folder;
    std::string secret = folder.file("secret.txt");
    write_text(secret, "TOPSECRET");
    std::string xml =
        "<!DOCTYPE vehicle [<!ENTITY e SYSTEM \"file://" + secret + "\">]><vehicle><anpr><lp>&e;</lp></anpr></vehicle>";
    try {
        VehicleRecord r = parse(xml);
        const RecordValue* lp = r.find("anpr_lp");
        ASSERT_NE(lp, nullptr);
        EXPECT_EQ(std::get<Text>(*lp).value_or("").find("TOPSECRET"), std::string::npos);
    } catch (const Error&) {
        // Refusing the document is just as good.
    }
}

// No unknown element is lost: one whose key is free is kept, a second under the same key joins
// the first, and one whose key the record gives to other elements refuses the vehicle.
TEST(RecordReader, KeepsEveryUnknownElementOrRefusesTheVehicle)
{
    CapturedWarnings warnings;
    VehicleRecord r =
        parse("<vehicle><extra a=\"1\">x</extra> <wim><probe>1</probe><lane>2</lane><probe>3</probe></wim>"
              "<other><pb><x4/><x4>b</x4></pb><pb><x4>c</x4></pb></other><extra>y</extra><other><odd/></other><odd/>"
              "<other><odd>2</odd></other></vehicle>");
    EXPECT_EQ(keys_of(r),
              (std::vector<std::string>{"extra", "wim_probe", "wim_lane", "other_pb_x4", "other_odd", "odd"}));
    EXPECT_EQ(at(r, "extra"), RecordValue(RawFragment{"<extra a=\"1\">x</extra> <extra>y</extra>"}));
    EXPECT_EQ(at(r, "wim_probe"), RecordValue(RawFragment{"<probe>1</probe><probe>3</probe>"}));
    EXPECT_EQ(at(r, "other_pb_x4"), RecordValue(RawFragment{"<x4/><x4>b</x4><x4>c</x4>"}));
    EXPECT_EQ(at(r, "other_odd"), RecordValue(RawFragment{"<odd/><odd>2</odd>"}));
    EXPECT_EQ(at(r, "odd"), RecordValue(RawFragment{"<odd/>"}));
    // A namespace declared on a section, whose attributes are not written back, goes with its element.
    EXPECT_EQ(at(parse("<vehicle><wim xmlns:n=\"u\"><n:x><n:y/></n:x></wim></vehicle>"), "wim_x"),
              RecordValue(RawFragment{"<n:x xmlns:n=\"u\"><n:y/></n:x>"}));

    struct Case {
        const char* xml;
        const char* message;
    };
    const Case refused[] = {
        {"<wim><lane>1</lane></wim><wim_lane>9</wim_lane>",
         "Cannot keep the element 'wim_lane' directly inside vehicle: its name is a key of the wim section"},
        {"<wim_note>n</wim_note>",
         "Cannot keep the element 'wim_note' directly inside vehicle: its name is a key of the wim section"},
        {"<lwh_id>1</lwh_id><lwh><id>2</id></lwh>",
         "Cannot keep the element 'lwh_id' directly inside vehicle: its name is a key of the lwh section"},
        {"<anpr_lp/>",
         "Cannot keep the element 'anpr_lp' directly inside vehicle: its name is a key of the anpr section"},
        {"<other_pb_note>n</other_pb_note>",
         "Cannot keep the element 'other_pb_note' directly inside vehicle: its name is a key of the other section"},
        {"<wim><v__kmh>1</v__kmh><v>10</v></wim>",
         "Cannot keep the element 'v__kmh' inside wim: wim_v__kmh is the key of a value computed on reading"},
        {"<wim><acws__t/></wim>",
         "Cannot keep the element 'acws__t' inside wim: wim_acws__t is the key of a value computed on reading"},
        {"<other><pb_note>x</pb_note><pb><note>n</note></pb></other>",
         "Cannot keep the element 'pb_note' inside other: other_pb_note is the key of a field of pb"},
    };
    for (const Case& c : refused) EXPECT_EQ(error_of(std::string("<vehicle>") + c.xml + "</vehicle>"), c.message);
}

// libxml2 compares every attribute of a start tag with each before it: past a bound the vehicle
// is refused before it is parsed. Only attributes of start tags count.
TEST(RecordReader, RefusesAnElementWithMoreAttributesThanTheBound)
{
    auto attributes = [](int n, const std::string& value) {
        std::string text;
        for (int i = 0; i < n; ++i) text += " a" + std::to_string(i) + "=\"" + value + "\"";
        return text;
    };
    CapturedWarnings quiet;
    const std::string accepted[] = {
        "<vehicle><wim><probe" + attributes(1000, "1") + "/></wim></vehicle>",
        "<vehicle><wim><probe" + attributes(600, "x=y'>") + "/></wim></vehicle>",
        "<vehicle><wim><probe" + attributes(600, "1") + "/><probe" + attributes(600, "1") + "/></wim></vehicle>",
        "<vehicle><other><pb><note>" + std::string(5000, '=') + "</note></pb></other></vehicle>",
        "<vehicle><!-- <probe" + attributes(1001, "1") + "/> --><wim><lane>1</lane></wim></vehicle>",
        "<vehicle><other><pb><note><![CDATA[<probe" + attributes(1001, "1") + "/>]]></note></pb></other></vehicle>",
    };
    for (const std::string& xml : accepted) EXPECT_NO_THROW(parse(xml)) << xml.substr(0, 60);
    EXPECT_EQ(error_of("<vehicle><wim><lane" + attributes(1001, "1") + ">1</lane></wim></vehicle>"),
              "Cannot parse vehicle XML: the element 'lane' has more than 1000 attributes");
    EXPECT_EQ(error_of("<vehicle><wim><lane>1</lane></wim><x" + attributes(100000, "") + "/></vehicle>"),
              "Cannot parse vehicle XML: the element 'x' has more than 1000 attributes");
}
