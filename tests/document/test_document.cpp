#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

#include "document_load.h"
#include "error.h"
#include "failure.h"
#include "files.h"
#include "scratch_folder.h"
#include "tag_path.h"
#include "utilities.h"

namespace wimdesk {

void PrintTo(const FieldValue& v, std::ostream* os)
{
    static const char* const kinds[] = {"none", "Void", "text", "integer", "real", "date-time"};
    *os << kinds[v.index()] << "(" << to_text(v) << ")";
}

namespace {

const std::string DIR = std::string(WIMDESK_FIXTURES) + "/document/";
const std::string CLASSES = DIR + "vehicle_classes.conf";

using S = std::string;
using L = long long;

std::string dump(xmlNodePtr node)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer)));
    xmlBufferFree(buffer);
    return out;
}

// An SWD file with the given vehicles, written to the test's temporary folder.
std::string write_swd(const std::string& name, const std::string& vehicles)
{
    const std::string path = program_folder().file(name);
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\" ?>\n<swd version=\"1\"><site><name>s</name><vehicles>\n"
        << vehicles << "\n</vehicles></site></swd>\n";
    return path;
}

std::string error_of(const std::string& swd, const std::string& classes = CLASSES)
{
    return failure_message([&] { SWD doc(swd, classes); });
}

class Document : public testing::Test {
protected:
    SWD doc{DIR + "document.swd", CLASSES};
};

TEST_F(Document, OpensWithEveryVehicleInDocumentOrder)
{
    EXPECT_EQ(doc.vehicles.size(), 6u);
    EXPECT_EQ(doc.length(), 6u);
    EXPECT_EQ(doc.sorted_indices, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(doc.sorted_column);
    EXPECT_FALSE(doc.reverse_sort);
    EXPECT_EQ(doc.vehicle_classes->noclass, 140);
    EXPECT_STREQ(reinterpret_cast<const char*>(doc.xml->name), "swd");
}

TEST_F(Document, GroupWeightsAreEqualisedAtOpening)
{
    // Groups 1 and 2 of 50, 58, 62: the pair gets its mean, every weight is rewritten as number
    // text in its place, and the layout around the weights stays.
    EXPECT_EQ(dump(find_element(doc.vehicles[0], "wim/acws")),
              "<acws>\n            <w>50.0</w>\n            <w>60.0</w>\n            <w>60.0</w>\n          </acws>");
    // Uniform groups (60 and 60.0 are equal) keep their bytes.
    EXPECT_EQ(dump(find_element(doc.vehicles[1], "wim/acws")),
              "<acws>\n            <w>50</w> <w>60</w>  <w>60.0</w></acws>");
    // "a" is a hexadecimal digit at opening: one group of ten axles.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(doc.get_text(2, {"wim/acws/w[" + std::to_string(k) + "]", 0}), FieldValue(S("14.5")));
    // The gross weight is neither checked nor recomputed.
    EXPECT_EQ(doc.get_text(0, {"wim/gvw", 0}), FieldValue(S("98.1")));
}

// Equalisation writes the weights' texts and nothing else: their attributes, the other nodes of
// the list, and a vehicle stored inside it (equalised first, as its end comes first) stay.
TEST(DocumentOpening, EqualisationKeepsEveryNodeButTheWeightTexts)
{
    for (size_t parts : {1, 2}) {
        SCOPED_TRACE(std::to_string(parts) + " parts");
        SWD doc(DIR + "nested_vehicles.swd", CLASSES, LoadOptions{parts});
        ASSERT_EQ(doc.vehicles.size(), 13u);
        EXPECT_EQ(dump(find_element(doc.vehicles[6], "wim/acws")),
                  "<acws><w>2.0</w><w>2.0</w><vehicle><wim><axgrps>2</axgrps><acws><w>20.0</w><w>20.0</w></acws>"
                  "</wim></vehicle></acws>");
        EXPECT_EQ(dump(find_element(doc.vehicles[7], "wim/acws")),
                  "<acws>\n          <w unit=\"kN\">50.0</w><!-- sensor 2 --><w q=\"1\">60.0</w><?check?><w/>"
                  "<x>kept</x><w>60.0</w>\n        </acws>");
        EXPECT_EQ(dump(find_element(doc.vehicles[8], "other")),
                  "<other><vehicle><wim><axgrps>2</axgrps><acws><w>6.0</w><w>6.0</w></acws></wim></vehicle></other>");
        EXPECT_EQ(dump(find_element(doc.vehicles[8], "wim/acws")), "<acws><w>4</w><w>4</w></acws>");
        // Only vehicles of the list have an identity to be recorded by.
        ASSERT_EQ(doc.equalised.size(), 2u);
        EXPECT_EQ(doc.equalised[0].id, SWD::id_of(doc.vehicles[6]));
        EXPECT_EQ(doc.equalised[0].weights, (std::vector<std::string>{"1", "3"}));
        EXPECT_EQ(doc.equalised[1].id, SWD::id_of(doc.vehicles[7]));
        EXPECT_EQ(doc.equalised[1].weights, (std::vector<std::string>{"50", "58", "62"}));
    }
}

TEST_F(Document, GetTextReadsOneRowThroughTheView)
{
    EXPECT_EQ(doc.get_text(0, {"wim/gvw", CONVERTED | FORMATTED}), FieldValue(S("10.00")));
    EXPECT_EQ(doc.get_text(0, {"wim/v", CONVERTED | FORMATTED}), FieldValue(S("90.00")));
    EXPECT_EQ(doc.get_text(0, {"wim/ts", CONVERTED}), FieldValue(L(1620045296500)));
    EXPECT_EQ(doc.get_text(0, {"other/pb/note", 0}), FieldValue(S("first")));
    EXPECT_EQ(
        doc.get_text(0, std::vector<TagOp>{{"wim/cls", OBJECTIFIED}, {"wim/nothing", 0}, {"wim/ads/d[1]", FORMATTED}}),
        (std::vector<FieldValue>{L(11), {}, S("3.46")}));
    EXPECT_TRUE(doc.get_text(0, std::vector<TagOp>{}).empty());

    doc.sorted_indices = {3, 0};
    EXPECT_EQ(doc.get_text(0, {"wim/naxles", 0}), FieldValue(S("5")));
    EXPECT_EQ(doc.get_text(1, {"wim/naxles", 0}), FieldValue(S("3")));
}

TEST_F(Document, GetTextOfARowThatNamesNoVehicleIsNone)
{
    std::vector<TagOp> pairs{{"wim/ts", 0}, {"wim/gvw", OBJECTIFIED}};
    for (long long row : {-1LL, 6LL, 100LL}) {
        EXPECT_TRUE(is_none(doc.get_text(row, {"wim/ts", 0}))) << row;
        EXPECT_EQ(doc.get_text(row, pairs), (std::vector<FieldValue>{{}, {}})) << row;
    }
    doc.sorted_indices = {5};
    EXPECT_TRUE(is_none(doc.get_text(1, {"wim/ts", 0})));
}

TEST_F(Document, GetAllTextLeavesOutOrFillsMissingValues)
{
    std::vector<TagOp> pairs{{"wim/ts", OBJECTIFIED}, {"wim/gvw", OBJECTIFIED}};
    doc.sorted_indices = {1};  // the view does not matter
    auto entries = doc.get_all_text(pairs);
    // Vehicle 4 has the gross weight "heavy", vehicle 5 an empty gross weight element.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], (std::vector<FieldValue>{getWIMDate("2021-05-03-12-34-56-5"), 98.1}));
    EXPECT_EQ(entries[3][1], FieldValue(127.53));

    auto filled = doc.get_all_text(pairs, std::nullopt, true);
    ASSERT_EQ(filled.size(), 6u);
    EXPECT_EQ(filled[4], (std::vector<FieldValue>{getWIMDate("2021-05-04-10-00-00-000"), Void{}}));
    EXPECT_EQ(filled[5][1], FieldValue(Void{}));

    EXPECT_EQ(doc.ordering_keys("wim/gvw"), (std::vector<FieldValue>{98.1, 170.0, 145.0, 127.53, Void{}, Void{}}));
}

TEST_F(Document, GetAllTextComparesLanesAsText)
{
    testing::internal::CaptureStdout();
    auto lane1 = doc.get_all_text({{"wim/lane", 0}, {"wim/naxles", OBJECTIFIED}}, std::string("1"));
    std::string out = testing::internal::GetCapturedStdout();
    // Vehicle 5 is in lane 01, vehicle 4 has no lane and is reported on its own line.
    EXPECT_EQ(lane1, (std::vector<std::vector<FieldValue>>{{S("1"), L(3)}, {S("1"), L(10)}, {S("1"), L(5)}}));
    EXPECT_NE(out.find("wim/lane"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);

    testing::internal::CaptureStdout();
    auto lane01 = doc.get_all_text({{"wim/ts", 0}}, std::string("01"), true);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(lane01, (std::vector<std::vector<FieldValue>>{{S("2021-05-04-11-00-00-000")}}));
}

TEST_F(Document, GroupWeightsOfOneSize)
{
    // 122 gives two pairs, one per group of two; "a" is one group of ten, as at opening.
    auto pairs = doc.get_tag_nsize_acws("wim/ts", 2, std::string("1"));
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].first, FieldValue(L(1620045296500)));
    EXPECT_DOUBLE_EQ(pairs[0].second, 120.0 / 9.81);
    EXPECT_EQ(pairs[1], (std::pair<FieldValue, double>{getTimeInMs("2021-05-04-09-00-00-000"), 4.0}));
    EXPECT_EQ(pairs[2], (std::pair<FieldValue, double>{getTimeInMs("2021-05-04-09-00-00-000"), 8.0}));

    auto tens = doc.get_tag_nsize_acws("wim/ts", 10, std::nullopt);
    ASSERT_EQ(tens.size(), 1u);
    EXPECT_EQ(tens[0].first, FieldValue(getTimeInMs("2021-05-04-08-00-00-000")));
    EXPECT_NEAR(tens[0].second, 145.0 / 9.81, 1e-9);
    // Under "converted" alone the gross weight is number text in tonnes; the unreadable one is left out.
    auto singles = doc.get_tag_nsize_acws("wim/gvw", 1, std::nullopt);
    ASSERT_EQ(singles.size(), 3u);
    EXPECT_EQ(singles[0].first, FieldValue(S("9.999999999999998")));
    EXPECT_EQ(singles[2], (std::pair<FieldValue, double>{S("13.0"), 1.0}));
}

TEST(DocumentHelpers, GroupsAndChildReplacement)
{
    EXPECT_EQ(grps_to_combs_type({1, 0, 3}), (std::vector<std::vector<int>>{{0}, {}, {1, 2, 3}}));
    EXPECT_TRUE(grps_to_combs_type({}).empty());

    const char xml[] = "<ads>\n  <d>1</d>\n  <!-- c -->\n  <?p?>text<d>2</d>\n</ads>";
    xmlDocPtr tree = xmlReadMemory(xml, int(sizeof xml - 1), nullptr, nullptr, 0);
    xmlNodePtr ads = xmlDocGetRootElement(tree);
    replaceChildrenWith(ads, "d", {1.5, 2.0, 1e-05});
    EXPECT_EQ(dump(ads), "<ads>\n  <d>1.5</d><d>2.0</d><d>1e-05</d></ads>");
    replaceChildrenWith(ads, "d", {});
    EXPECT_EQ(dump(ads), "<ads>\n  </ads>");
    xmlFreeDoc(tree);
}

TEST(DocumentHelpers, TagPathsTakeTheFirstTextInDocumentOrder)
{
    const char xml[] = "<vehicle><wim><acws><w/><w>2</w></acws><acws><w>3</w><w>4</w></acws></wim></vehicle>";
    xmlDocPtr tree = xmlReadMemory(xml, int(sizeof xml - 1), nullptr, nullptr, 0);
    xmlNodePtr vehicle = xmlDocGetRootElement(tree);
    EXPECT_EQ(select_elements(vehicle, "wim/acws/w").size(), 4u);
    EXPECT_EQ(find_text(vehicle, "wim/acws/w"), "2");     // the first w has no text
    EXPECT_EQ(find_text(vehicle, "wim/acws/w[1]"), "3");  // the first w of each acws
    EXPECT_EQ(find_text(vehicle, "wim/acws[2]/w[2]"), "4");
    EXPECT_EQ(find_element(vehicle, "wim/acws/w"), vehicle->children->children->children);
    for (const char* nothing : {"wim/acws/w[5]", "wim/acws/w[0]", "wim//w", "wim/acws/", "", "wim/acws/w[x]"}) {
        EXPECT_FALSE(find_text(vehicle, nothing)) << nothing;
        EXPECT_FALSE(find_element(vehicle, nothing)) << nothing;
    }
    xmlFreeDoc(tree);
}

// The resolved path reads what find_text reads, one vehicle at a time and side by side, also
// where names are not in the document's dictionary and where the walk has to turn back.
TEST(DocumentHelpers, ResolvedPathsReadWhatTheWalkReads)
{
    const std::string vehicles[] = {
        "<vehicle><wim><acws><w/><w>2</w></acws><acws><w>3</w><w>4</w></acws></wim></vehicle>",
        "<vehicle><wim/><wim><gvw>7</gvw></wim><wim><gvw>8</gvw></wim></vehicle>",
        "<vehicle><wim><gvw><!-- c --><x/><![CDATA[5]]></gvw><v></v><v>9</v></wim></vehicle>",
        "<vehicle>\n <other><pb><note> a </note></pb><pb><note>b</note></pb></other> </vehicle>",
        "<vehicle/>",
        "<vehicle><wim><ads><d>1</d>text<d>2</d></ads><acws/></wim><wim><acws><w>6</w></acws></wim></vehicle>",
        "<vehicle><a><b><c><d><e><f><g><h><i>deep</i></h></g></f></e></d></c></b></a></vehicle>",
    };
    const char* paths[] = {"wim/acws/w",        "wim/acws/w[1]",
                           "wim/acws[2]/w[2]",  "wim/gvw",
                           "wim[2]/gvw",        "wim/v",
                           "wim/ads/d[2]",      "other/pb/note",
                           "other/pb[2]/note",  "wim/acws/w[5]",
                           "wim/acws/w[0]",     "wim//w",
                           "wim/acws/",         "",
                           "wim/acws/w[x]",     "wim/nothing",
                           "a/b/c/d/e/f/g/h/i", "a/b/c/d/e/f/g/h"};
    std::string xml = "<vehicles>";
    for (int copy = 0; copy < 5; ++copy)  // more vehicles than are walked side by side
        for (const std::string& v : vehicles) xml += v;
    xml += "</vehicles>";
    for (int options : {0, int(XML_PARSE_NODICT)}) {
        xmlDocPtr tree = xmlReadMemory(xml.data(), int(xml.size()), nullptr, nullptr, options);
        std::vector<xmlNodePtr> list;
        for (xmlNodePtr v = xmlDocGetRootElement(tree)->children; v; v = v->next) list.push_back(v);
        for (const char* path : paths) {
            SCOPED_TRACE(std::string(path) + (options ? " without dictionary" : ""));
            const ResolvedPath resolved(tree, path);
            std::vector<std::optional<std::string_view>> side_by_side(list.size());
            resolved.texts(list.data(), list.size(), side_by_side.data());
            for (size_t i = 0; i < list.size(); ++i) {
                const auto walked = find_text(list[i], path);
                EXPECT_EQ(resolved.text(list[i]), walked) << "vehicle " << i;
                EXPECT_EQ(side_by_side[i], walked) << "vehicle " << i;
            }
        }
        xmlFreeDoc(tree);
    }
}

TEST(DocumentOpening, FilesWithoutTheVehicleListOpenEmpty)
{
    for (const char* content : {"<other><site><vehicles><vehicle><wim><axgrps>1</axgrps><acws><w>1</w></acws></wim>"
                                "</vehicle></vehicles></site></other>",
                                "<swd><site><name>x</name></site></swd>", "<swd><vehicles/></swd>"}) {
        std::string path = write_swd("empty.swd", "");
        std::ofstream(path, std::ios::binary) << content;
        SWD doc(path, CLASSES);
        EXPECT_TRUE(doc.vehicles.empty()) << content;
        EXPECT_EQ(doc.length(), 0u);
    }
}

// What libxml2 says outside its parser (here the conversion of the input from its encoding)
// becomes the reason the file is refused, and nothing reaches the error output raw.
TEST(DocumentOpening, Libxml2SaysNothingOnTheErrorOutput)
{
    const std::string path = program_folder().file("shift_jis.swd");
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<swd><site><name>\x82\xff</name><vehicles>"
           "</vehicles></site></swd>\n";
    testing::internal::CaptureStderr();
    const std::string message = error_of(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(message, path + ": not well-formed XML: input conversion failed due to input error, bytes 0x82 0xFF "
                              "0x3C 0x2F");
}

TEST(DocumentOpening, FailuresNameTheFileAndTheProblem)
{
    const std::string one = "<vehicle><wim><axgrps>%</axgrps><acws><w>10</w><w>20</w><w>30</w></acws></wim></vehicle>";
    auto with_axgrps = [&](const std::string& axgrps) {
        std::string v = one;
        return v.replace(v.find('%'), 1, axgrps);
    };
    struct Case {
        std::string name, vehicles, problem;
    } cases[] = {
        {"no_axgrps.swd", "<vehicle><wim><acws><w>10</w></acws></wim></vehicle>", "no axle group string"},
        {"empty_axgrps.swd", with_axgrps(""), "no axle group string"},
        {"hex.swd", with_axgrps("1g"), "no hexadecimal digit"},
        {"zero.swd", with_axgrps("102"), "size 0"},
        {"too_many.swd", with_axgrps("22"), "counts 4 axles but the vehicle has 3 axle weights"},
        {"weight.swd", "<vehicle><wim><axgrps>2</axgrps><acws><w>10</w><w>heavy</w></acws></wim></vehicle>",
         "'heavy' is not a number"},
        {"broken.swd", "<vehicle><wim></vehicle>", "not well-formed"},
    };
    for (const auto& c : cases) {
        std::string path =
            write_swd(c.name, "<vehicle><wim><axgrps>1</axgrps><acws><w>1</w></acws></wim></vehicle>\n" + c.vehicles);
        std::string message = error_of(path);
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        EXPECT_NE(message.find("line 4"), std::string::npos) << message;  // the failing vehicle
    }

    std::string missing = DIR + "no_such_file.swd";
    EXPECT_NE(error_of(missing).find(missing + ": cannot open"), std::string::npos) << error_of(missing);
    EXPECT_NE(error_of(DIR).find("cannot open"), std::string::npos);

    std::string classes = DIR + "invalid_classes.conf";
    EXPECT_NE(error_of(DIR + "document.swd", classes).find(classes), std::string::npos);
}

// A file that ends inside a vehicle was cut off while it was written: the operator hears which
// vehicle and where, and the parser's own words stay as the detail. Any other fault of the XML
// keeps the parser's message.
TEST(DocumentOpening, FileCutOffInsideAVehicleNamesTheVehicle)
{
    struct Failure {
        std::string message, detail;
    };
    auto failure_of = [](const std::string& path, bool in_words = true) {
        try {
            LoadOptions options;
            options.cut_off_in_words = in_words;
            SWD doc(path, CLASSES, options);
        } catch (const wimdesk::Error& e) {
            return Failure{e.what(), e.detail()};
        }
        return Failure{"opened", ""};
    };
    const std::string fixture = DIR + "cut_off.swd";
    const Failure cut = failure_of(fixture);
    EXPECT_EQ(cut.message, fixture + ": The file ends in the middle of vehicle 3 (line 29): it may have been cut "
                                     "off while it was written");
    EXPECT_EQ(cut.detail.rfind("not well-formed XML: line 29: ", 0), 0u) << cut.detail;
    // not asked for: the parser's message, as the batch tools print it
    EXPECT_EQ(failure_of(fixture, false).message, fixture + ": " + cut.detail);

    const std::string whole = read_text(DIR + "document.swd");
    const auto after = [&](const std::string& mark, size_t count) {
        size_t at = 0;
        for (size_t k = 0; k < count; ++k) at = whole.find(mark, at) + mark.size();
        return at;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // after the path; empty: the parser's
    } cases[] = {
        {"inside the first vehicle's text", whole.substr(0, after("<ts>2021", 1)),
         "The file ends in the middle of vehicle 1 (line 8): it may have been cut off while it was written"},
        {"inside the last vehicle's end tag", whole.substr(0, after("</vehicle", 6)),
         "The file ends in the middle of vehicle 6 (line 32): it may have been cut off while it was written"},
        {"between two vehicles", whole.substr(0, after("</vehicle>", 2)), ""},
        {"a vehicle left open before the list's end",
         whole.substr(0, after("</vehicle>", 5)) + "<vehicle><wim></wim>\n</vehicles></site></swd>\n", ""},
    };
    for (const Case& c : cases) {
        const std::string path = program_folder().file("cut.swd");
        std::ofstream(path, std::ios::binary) << c.text;
        const Failure f = failure_of(path);
        if (*c.message) {
            EXPECT_EQ(f.message, path + ": " + c.message) << c.what;
            EXPECT_EQ(f.detail.rfind("not well-formed XML: line ", 0), 0u) << c.what << ": " << f.detail;
        } else {
            EXPECT_EQ(f.message.rfind(path + ": not well-formed XML: line ", 0), 0u) << c.what << ": " << f.message;
            EXPECT_EQ(f.detail, "") << c.what;
        }
    }
}

// Records every load that libxml2 asks for while it is installed, and hands it to the loader
// that was installed before it.
struct Load {
    std::string url;
    bool made;
};
std::vector<Load> g_loads;
xmlExternalEntityLoader g_next_loader = nullptr;
xmlParserInputPtr recording_loader(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    xmlParserInputPtr input = g_next_loader(url, id, ctxt);
    g_loads.push_back({url ? url : "", input != nullptr});
    return input;
}

bool asked_for(const char* name)
{
    return std::any_of(g_loads.begin(), g_loads.end(),
                       [&](const Load& load) { return load.url.find(name) != std::string::npos; });
}

bool any_load_made()
{
    return std::any_of(g_loads.begin(), g_loads.end(), [](const Load& load) { return load.made; });
}

// The document's loader is installed once for the whole process and stays: a parse never swaps
// it, so no other thread's parse can find the door open.
class ExternalLoads : public testing::Test {
protected:
    void SetUp() override
    {
        prepare_document_parser();
        installed_ = xmlGetExternalEntityLoader();
        g_loads.clear();
    }
    void TearDown() override { xmlSetExternalEntityLoader(installed_); }

    // A plain parse with a loader that reads local files: the fixture is a real threat.
    static std::string plain_parse(const std::string& path, int options)
    {
        g_next_loader = xmlNoNetExternalEntityLoader;
        xmlExternalEntityLoader before = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(recording_loader);
        xmlDocPtr plain = xmlReadFile(path.c_str(), nullptr, options);
        xmlSetExternalEntityLoader(before);
        std::string text = plain ? dump(xmlDocGetRootElement(plain)) : std::string();
        xmlFreeDoc(plain);
        return text;
    }

    // The document's parse, watched: whatever libxml2 asks goes to the installed loader.
    std::unique_ptr<SWD> open_watched(const std::string& path)
    {
        g_loads.clear();
        g_next_loader = installed_;
        xmlSetExternalEntityLoader(recording_loader);
        auto doc = std::make_unique<SWD>(path, CLASSES);
        EXPECT_EQ(xmlGetExternalEntityLoader(), recording_loader);  // left as it was: nothing swapped
        xmlSetExternalEntityLoader(installed_);
        return doc;
    }

    // The same for a file that must be refused: the message of the refusal.
    std::string refusal_watched(const std::string& path)
    {
        g_loads.clear();
        g_next_loader = installed_;
        xmlSetExternalEntityLoader(recording_loader);
        const std::string message = failure_message([&] { SWD doc(path, CLASSES); });
        EXPECT_EQ(xmlGetExternalEntityLoader(), recording_loader);
        xmlSetExternalEntityLoader(installed_);
        EXPECT_EQ(message.find("LEAKED"), std::string::npos) << message;
        return message;
    }

    static void expect_nothing_leaked(const SWD& doc)
    {
        EXPECT_FALSE(any_load_made());
        std::string saved;
        doc.get_swd_generator([&](std::string_view chunk) { saved += chunk; });
        EXPECT_EQ(saved.find("LEAKED"), std::string::npos) << saved;
        EXPECT_EQ(dump(doc.xml).find("LEAKED"), std::string::npos);
    }

    xmlExternalEntityLoader installed_ = nullptr;
};

TEST_F(ExternalLoads, AnExternalEntityIsNeverRead)
{
    std::string path = DIR + "external_entity.swd";
    ASSERT_NE(plain_parse(path, XML_PARSE_NOENT).find("LEAKED-SECRET"), std::string::npos);
    ASSERT_TRUE(asked_for("secret.txt"));

    // Opened without it, the file would show and save its notes with the text missing: it is
    // refused, naming the entity, and still nothing is read.
    EXPECT_EQ(refusal_watched(path), path + ": line 5: the entity &secret; stands for the file secret.txt, which is "
                                            "never read; the file is refused rather than opened with text missing");
    EXPECT_FALSE(any_load_made());
}

TEST_F(ExternalLoads, AnExternalDtdIsNeverRead)
{
    std::string path = DIR + "external_dtd.swd";
    ASSERT_NE(plain_parse(path, XML_PARSE_DTDLOAD | XML_PARSE_NOENT).find("LEAKED-DTD"), std::string::npos);
    ASSERT_TRUE(asked_for("secret.dtd"));

    EXPECT_EQ(refusal_watched(path), path + ": line 5: the entity &leak; is declared nowhere in the file (a "
                                            "declaration elsewhere is never read); the file is refused rather than "
                                            "opened with text missing");
    EXPECT_FALSE(any_load_made());
}

// Entities declared in the file itself are its own text and still open.
TEST_F(ExternalLoads, AnInternalEntityOpens)
{
    const ScratchFolder folder("entity");
    const std::string path = folder.file("internal.swd");
    std::string text = read_text(DIR + "external_entity.swd");
    text.replace(text.find("SYSTEM \"secret.txt\""), 19, "\"inside\"");
    std::ofstream(path, std::ios::binary) << text;
    {
        auto doc = open_watched(path);
        ASSERT_EQ(doc->vehicles.size(), 1u);
        expect_nothing_leaked(*doc);
        std::string saved;
        doc->get_swd_generator([&](std::string_view chunk) { saved += chunk; });
        EXPECT_NE(saved.find("<note>inside</note>"), std::string::npos) << saved;
    }
}

}  // namespace
}  // namespace wimdesk
