#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "error.h"
#include "scratch_folder.h"
#include "utilities.h"

namespace wimdesk {
namespace {

const std::string DIR = std::string(WIMDESK_FIXTURES) + "/document/";
const std::string CLASSES = DIR + "vehicle_classes.conf";

// The chunks that save.swd gives: a header, each vehicle with the text after it, a footer.
const std::string HEADER =
    "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>Bridge &amp; Tunnel \xe2\x80\x93 Nord</name>\n"
    "    <vehicles>\n      ";
const std::string V0 =
    "<vehicle>\n        <wim>\n          <ts>2021-05-03-10-00-00-000</ts>\n          <axgrps>1</axgrps>\n"
    "          <acws><w>10</w></acws>\n        </wim>\n        <other><pb><note>Caf&#233;</note><info/></pb></other>\n"
    "      </vehicle>\n      ";
const std::string V1 = "<vehicle><wim><axgrps>1</axgrps><acws><w>20</w></acws></wim></vehicle>\n      ";
const std::string V2 = "<vehicle><wim><ts>2021-05-03-09-00-00-000</ts><axgrps>1</axgrps><acws><w>30</w></acws></wim>"
                       "<other><pb><note>line&#13;break &lt;b&gt;</note></pb></other></vehicle>\n      ";
// A processing instruction follows it directly: no trailing text.
const std::string V3 =
    "<vehicle><wim><ts>2021-05-03-10-00-00-000</ts><axgrps>1</axgrps><acws><w>40</w></acws></wim></vehicle>";
const std::string V4 =
    "<vehicle><wim><ts>not a time</ts><axgrps>1</axgrps><acws><w>50</w></acws></wim></vehicle>\n    ";
const std::string FOOTER = "</vehicles>\n  </site>\n</swd>\n\n";

std::vector<std::string> chunks_of(const SWD& doc, bool filtered)
{
    std::vector<std::string> chunks;
    doc.get_swd_generator([&](std::string_view chunk) { chunks.emplace_back(chunk); }, filtered);
    return chunks;
}

TEST(SaveStream, FullSaveInStableTimestampOrderByteForByte)
{
    SWD doc(DIR + "save.swd", CLASSES);
    doc.sorted_indices = {2};  // a full save ignores the view
    // No timestamp and an unreadable one first, in document order; the two at 10:00 in document order.
    EXPECT_EQ(chunks_of(doc, false), (std::vector<std::string>{HEADER, V1, V4, V2, V0, V3, FOOTER}));
    EXPECT_EQ(doc.sorted_indices, std::vector<size_t>{2});
}

TEST(SaveStream, FilteredSaveTakesTheViewOrderAsItsBase)
{
    SWD doc(DIR + "save.swd", CLASSES);
    doc.sort_by_column("wim/acws/w[1]", -1);
    doc.sort_by_column("wim/acws/w[1]", -1);
    doc.filter_by_column({{"wim/acws/w[1]", {std::string("5"), std::string("45")}}}, -1, false);
    ASSERT_EQ(doc.sorted_indices, (std::vector<size_t>{3, 2, 1, 0}));
    // Equal timestamps keep the view order (3 before 0); vehicle 4 is not in the view.
    EXPECT_EQ(chunks_of(doc, true), (std::vector<std::string>{HEADER, V1, V2, V3, V0, FOOTER}));

    doc.filter_by_column({}, -1, true);
    EXPECT_EQ(chunks_of(doc, true), (std::vector<std::string>{HEADER, FOOTER}));
}

TEST(SaveStream, FailsBeforeTheFirstChunkWithoutASiteName)
{
    const ScratchFolder folder("save");
    for (const char* site : {"<site>", "<site><name/>", "<site><name><!-- none --></name>"}) {
        const std::string path = folder.file("no_name.swd");
        std::ofstream(path, std::ios::binary) << "<swd version=\"1\">" << site
                                              << "<vehicles><vehicle><wim><axgrps>1</axgrps><acws><w>1</w></acws></"
                                                 "wim></vehicle></vehicles></site></swd>";
        SWD doc(path, CLASSES);
        bool called = false;
        EXPECT_THROW(doc.get_swd_generator([&](std::string_view) { called = true; }), Error) << site;
        EXPECT_FALSE(called) << site;
    }
}

std::string saved(const SWD& doc)
{
    std::string out;
    doc.get_swd_generator([&](std::string_view chunk) { out.append(chunk); });
    return out;
}

// Everything outside the vehicle list is written back as libxml2 writes it (a document type,
// comments and PIs around the root, the root's attributes, the site's other elements, a text's
// carriage return), under the declaration every save writes; the list keeps only its vehicles.
// A file with nothing there but the site name keeps the plain frame of every save.
TEST(SaveStream, TheFileAroundTheVehiclesIsKept)
{
    const std::string v1 = "<vehicle><wim><ts>2021-05-03-10-00-00-000</ts><axgrps>1</axgrps><acws><w>1</w></acws></wim>"
                           "</vehicle>";
    const std::string v2 = "<vehicle><wim><ts>2021-05-03-10-00-01-000</ts><axgrps>1</axgrps><acws><w>2</w></acws></wim>"
                           "</vehicle>";
    const std::string plain_foot = "</vehicles>\n  </site>\n</swd>\n\n";
    struct Case {
        const char* name;
        std::string file, head, foot;
    };
    const Case cases[] = {
        {"nothing but the site name",
         "<swd><site><name>A &amp; B</name>\n<vehicles>" + v2 + "\n" + v1 + "</vehicles></site></swd>",
         "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>A &amp; B</name>\n    <vehicles>\n      ",
         plain_foot},
        {"a site with more",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE swd [<!ENTITY op \"J\xc3\xbcrgen &amp; Co\">]>\n"
         "<!-- exported by the station -->\n<?station id=\"7\"?>\n"
         "<swd xmlns:x=\"urn:x\" version=\"2\" station=\"A7 &amp; S\xc3\xbc\x64\" x:kind=\"wim\">\n  <!-- head -->\n"
         "  <site>\n    <name>Br\xc3\xbc\x63ke</name>\n    <operator name=\"J\xc3\xbcrgen\">&op;</operator>\n"
         "    <calibration date=\"2021-04-01\"><factor lane=\"1\">1.02</factor><note>a&#13;b</note></calibration>\n"
         "    <x:lanes><lane id=\"1\" dir=\"N\"/></x:lanes>\n    <vehicles kind=\"wim\">\n      <!-- not kept -->\n"
         "      " +
             v2 + "\n      " + v1 +
             "\n    </vehicles>\n    <notes>after the list</notes>\n  </site>\n</swd>\n"
             "<!-- end -->\n",
         "<?xml version=\"1.0\" ?>\n<!DOCTYPE swd [\n<!ENTITY op \"J\xc3\xbcrgen &amp; Co\">\n]>\n"
         "<!-- exported by the station -->\n<?station id=\"7\"?>\n"
         "<swd xmlns:x=\"urn:x\" version=\"2\" station=\"A7 &amp; S\xc3\xbc\x64\" x:kind=\"wim\">\n  <!-- head -->\n"
         "  <site>\n    <name>Br\xc3\xbc\x63ke</name>\n    <operator name=\"J\xc3\xbcrgen\">J\xc3\xbcrgen &amp; "
         "Co</operator>\n"
         "    <calibration date=\"2021-04-01\"><factor lane=\"1\">1.02</factor><note>a&#13;b</note></calibration>\n"
         "    <x:lanes><lane id=\"1\" dir=\"N\"/></x:lanes>\n    <vehicles kind=\"wim\">\n      ",
         "</vehicles>\n    <notes>after the list</notes>\n  </site>\n</swd>\n<!-- end -->\n\n"},
        {"an attribute of the name",
         "<swd version=\"1\"><site><name lang=\"de\">s</name><vehicles>" + v1 + "</vehicles></site></swd>",
         "<?xml version=\"1.0\" ?>\n<swd version=\"1\"><site><name lang=\"de\">s</name><vehicles>",
         "</vehicles></site></swd>\n\n"},
        {"a comment after the root", "<swd><site><name>s</name><vehicles>" + v1 + "</vehicles></site></swd><!--x-->",
         "<?xml version=\"1.0\" ?>\n<swd><site><name>s</name><vehicles>", "</vehicles></site></swd>\n<!--x-->\n\n"},
    };
    const ScratchFolder folder("save_frame");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file("frame.swd");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
        SWD doc(path, CLASSES);
        const std::vector<std::string> chunks = chunks_of(doc, false);
        ASSERT_EQ(chunks.size(), doc.vehicles.size() + 2);
        EXPECT_EQ(chunks.front(), c.head);
        EXPECT_EQ(chunks.back(), c.foot);
        EXPECT_EQ(chunks[1].substr(0, v1.size()), v1);
        // What a save wrote, saved again, is the same.
        const std::string first = saved(doc);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << first;
        EXPECT_EQ(saved(SWD(path, CLASSES)), first);
    }
}

std::vector<std::string> vehicle_chunks(const SWD& doc, size_t workers, VehicleSerialiser serialiser)
{
    std::vector<std::string> chunks;
    doc.write_vehicles(
        doc.save_order(false), [&](std::string_view c) { chunks.emplace_back(c); }, workers, serialiser);
    return chunks;
}

// Nodes the direct writing writes itself and those it hands to libxml2, beside each other.
std::string hostile_vehicles()
{
    std::ostringstream s;
    s << "<?xml version=\"1.0\" ?>\n<!DOCTYPE swd [<!ENTITY e \"entity &amp; text\">]>\n"
         "<swd version=\"1\"><site><name>s</name><vehicles>\n";
    const char* const insides[] = {
        "<note>Caf\xc3\xa9 \xe2\x80\x93 \xf0\x9f\x9a\x9a &amp; &lt;b&gt; \"q\" 'a' &#13;\t</note>",
        "<note a=\"x &amp; &lt; &quot; \xc3\xa9 &#10;&#9;&#13;\" b='2'>v</note><empty/><e></e><e> </e>",
        "<p:note xmlns:p=\"urn:x\">ns</p:note><note xmlns=\"urn:y\">default</note><n q:a=\"1\" xmlns:q=\"urn:q\"/>",
        "<!-- c\xc3\xa9 --><?pi data \xc3\xa9?><note><![CDATA[<raw> & \xc3\xa9]]></note><note>&e;</note>",
        "<caf\xc3\xa9>name</caf\xc3\xa9>mixed <b>text</b> tail\xc3\xa9",
        "\n    <pb>\n      <note>laid out</note>\n    </pb>\n  ",
    };
    for (size_t i = 0; i < 60; ++i)
        s << "<vehicle><wim><ts>2021-05-03-10-00-0" << i % 10
          << "-000</ts><axgrps>1</axgrps><acws><w>1</w></acws></wim>"
          << "<other>" << insides[i % std::size(insides)] << "</other></vehicle>" << (i % 4 ? "\n  " : "\t\n")
          << (i % 9 == 0 ? "<!-- between -->\n" : "");
    s << "</vehicles></site></swd>\n";
    return s.str();
}

// The direct writing gives libxml2's bytes on every file we have and on nodes of every kind.
TEST(SaveStream, VehiclesAreWrittenAsLibxml2WritesThem)
{
    const ScratchFolder folder("save_bytes");
    const std::string hostile = folder.file("hostile.swd");
    std::ofstream(hostile, std::ios::binary) << hostile_vehicles();
    std::vector<std::pair<std::string, std::string>> files{
        {hostile, CLASSES},
        {std::string(WIMDESK_EXAMPLES) + "/sample.swd", std::string(WIMDESK_EXAMPLES) + "/vehicle_classes.conf"}};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(WIMDESK_FIXTURES))
        if (entry.path().extension() == ".swd") files.emplace_back(entry.path().string(), CLASSES);
    size_t opened = 0;
    for (const auto& [path, classes] : files) {
        SCOPED_TRACE(path);
        std::unique_ptr<SWD> doc;
        try {
            doc = std::make_unique<SWD>(path, classes);
        } catch (const Error&) {
            continue;  // files made to be refused
        }
        ++opened;
        const std::vector<std::string> reference = vehicle_chunks(*doc, 1, VehicleSerialiser::Libxml2);
        EXPECT_EQ(vehicle_chunks(*doc, 1, VehicleSerialiser::Direct), reference);
        EXPECT_EQ(vehicle_chunks(*doc, 3, VehicleSerialiser::Direct), reference);
    }
    EXPECT_GT(opened, 10u);
}

// Many batches through a ring of few slots, in order; a failing sink stops the save.
TEST(SaveStream, VehiclesWrittenAheadReachTheSinkInOrder)
{
    const ScratchFolder folder("save_order");
    std::ostringstream s;
    s << "<swd><site><name>s</name><vehicles>\n";
    for (int i = 0; i < 12000; ++i)
        s << "<vehicle><wim><ts>2021-05-03-10-00-00-000</ts><axgrps>1</axgrps><acws><w>" << i
          << "</w></acws></wim></vehicle>\n";
    s << "</vehicles></site></swd>\n";
    const std::string path = folder.file("many.swd");
    std::ofstream(path, std::ios::binary) << s.str();
    SWD doc(path, CLASSES, LoadOptions{1});
    const std::vector<std::string> one = vehicle_chunks(doc, 1, VehicleSerialiser::Direct);
    ASSERT_EQ(one.size(), 12000u);
    EXPECT_EQ(one[11999], "<vehicle><wim><ts>2021-05-03-10-00-00-000</ts><axgrps>1</axgrps><acws><w>11999</w></acws>"
                          "</wim></vehicle>\n");
    EXPECT_EQ(vehicle_chunks(doc, 2, VehicleSerialiser::Direct), one);
    EXPECT_EQ(vehicle_chunks(doc, 5, VehicleSerialiser::Direct), one);

    size_t given = 0;
    auto failing = [&](std::string_view) {
        if (++given == 5000) throw Error("disk full");
    };
    EXPECT_THROW(doc.write_vehicles(doc.save_order(false), failing, 3), Error);
    EXPECT_EQ(given, 5000u);
}

// A value's line feed stays a reference, so that each vehicle stays on its line; line breaks
// between elements, and a carriage return as before, are written as they were.
TEST(SaveStream, LineFeedsOfValuesAreWrittenAsReferences)
{
    const ScratchFolder folder("save_lines");
    const std::string path = folder.file("lines.swd");
    std::ofstream(path, std::ios::binary)
        << "<swd><site><name>s</name><vehicles>\n"
           "<vehicle><wim><axgrps>1</axgrps><acws><w>1</w></acws></wim><other><pb><note>a&#10;b&#13;&#10;c</note>"
           "<note>&#10;</note></pb></other></vehicle>\n"
           "<vehicle>\n  <wim>\n    <axgrps>1</axgrps><acws><w>2</w></acws>\n  </wim>\n</vehicle>\n"
           "</vehicles></site></swd>\n";
    SWD doc(path, CLASSES);
    EXPECT_EQ(vehicle_chunks(doc, 1, VehicleSerialiser::Direct),
              (std::vector<std::string>{"<vehicle><wim><axgrps>1</axgrps><acws><w>1</w></acws></wim><other><pb>"
                                        "<note>a&#10;b&#13;&#10;c</note><note>&#10;</note></pb></other></vehicle>\n",
                                        "<vehicle>\n  <wim>\n    <axgrps>1</axgrps><acws><w>2</w></acws>\n  </wim>\n"
                                        "</vehicle>\n"}));
}

}  // namespace
}  // namespace wimdesk
