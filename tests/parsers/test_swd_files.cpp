// Whole files: the writer's exact lines and safe replacement, the span scanner, the site name and
// the two file readers.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "codec_test_support.h"
#include "error.h"
#include "failure.h"
#include "swd.h"
#include "swd_tag_generators.h"
#include "swd_tag_parsers.h"

using namespace wimdesk;
using namespace wimdesk::testing;

namespace {

std::vector<std::string> folder_entries(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<VehicleRecord> read_all_sequentially(const std::string& path, double g = 9.81)
{
    std::vector<VehicleRecord> records;
    for (const VehicleRecord& r : parse_swd_gen(path, g)) records.push_back(r);
    return records;
}

// Vehicles of many shapes, enough of them to keep all workers busy.
std::vector<VehicleRecord> varied_records(size_t n)
{
    std::vector<VehicleRecord> records;
    for (size_t i = 0; i < n; ++i) {
        VehicleRecord r;
        r.set("wim_ts", DateTime{2021, 5, 3, int(i / 3600 % 24), int(i / 60 % 60), int(i % 60), int(i % 1000) * 1000});
        r.set("wim_lane", (long long)(1 + i % 3));
        r.set("wim_v", Float(20 + double(i % 97) / 8));
        size_t axles = 2 + i % 5;
        FloatList weights, distances;
        for (size_t a = 0; a < axles; ++a) weights.emplace_back(10 + double((i * 7 + a * 13) % 700) / 10);
        for (size_t a = 1; a < axles; ++a) distances.emplace_back(1.2 + double((i + a) % 50) / 10);
        r.set("wim_acws", weights);
        r.set("wim_ads", distances);
        r.set("wim_axgrps", IntList(axles, 1));
        if (i % 7 == 0) r.set("wim_probe", RawFragment{"<probe n=\"" + std::to_string(i) + "\"/>"});
        if (i % 5 == 0) r.set("anpr_lp", Text("W-" + std::to_string(i)));
        if (i % 11 == 0)
            r.set("other_pb_note", Text("Pr\xC3\xBC"
                                        "fung & <" +
                                        std::to_string(i) + ">"));
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace

// ---- writer ----------------------------------------------------------------------------------

TEST(WriteSwd, WritesTheHeaderAndFooterLinesAroundOneLinePerVehicle)
{
    ScratchFolder folder;
    std::string path = folder.file("out.swd");
    write_swd({}, path, "A&B <Nord>");
    EXPECT_EQ(read_text(path),
              "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>A&amp;B &lt;Nord&gt;</name>\n"
              "    <vehicles>\n    </vehicles>\n  </site>\n</swd>\n");

    write_swd({{}, {{"wim_lane", 2LL}}}, path, "S");
    EXPECT_EQ(read_text(path),
              "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>S</name>\n    <vehicles>\n"
              "      <vehicle></vehicle>\n      <vehicle><wim><lane>2</lane></wim></vehicle>\n"
              "    </vehicles>\n  </site>\n</swd>\n");
    EXPECT_EQ(folder_entries(folder.path), std::vector<std::string>{"out.swd"});
}

TEST(WriteSwd, AFailurePartWayLeavesTheTargetAsItWas)
{
    ScratchFolder folder;
    std::string path = folder.file("out.swd");
    write_text(path, "precious");
    std::vector<VehicleRecord> records = varied_records(2000);
    records.push_back({{"wim_axgrps", IntList{35}}});  // cannot be written: found only at the end
    EXPECT_THROW(write_swd(records, path, "S"), Error);
    EXPECT_EQ(read_text(path), "precious");
    EXPECT_EQ(folder_entries(folder.path), std::vector<std::string>{"out.swd"});
}

TEST(WriteSwd, FailsWithTheSystemsReasonAndLeavesNothingBehind)
{
    ScratchFolder folder;
    EXPECT_EQ(failure_message([&] { write_swd({}, folder.file("missing/out.swd"), "S"); }),
              "Cannot write " + folder.file("missing/out.swd") + ": No such file or directory");

    // A directory in the target's place cannot be replaced by the file.
    ::mkdir(folder.file("taken").c_str(), 0755);
    EXPECT_THROW(write_swd({}, folder.file("taken"), "S"), Error);
    EXPECT_EQ(folder_entries(folder.path), std::vector<std::string>{"taken"});
}

TEST(WriteSwd, AReadOnlyFolderKeepsItsTarget)
{
    ScratchFolder folder;
    std::string path = folder.file("out.swd");
    write_text(path, "precious");
    ::chmod(folder.path.c_str(), 0555);
    std::string expected = "Cannot write " + path + ": Permission denied";
    if (::geteuid() == 0) {
        // Root writes anywhere: try it as nobody in a child process.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
                      failure_message([&] { write_swd({}, path, "S"); }) == expected;
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
        EXPECT_EQ(failure_message([&] { write_swd({}, path, "S"); }), expected);
    }
    ::chmod(folder.path.c_str(), 0755);
    EXPECT_EQ(read_text(path), "precious");
    EXPECT_EQ(folder_entries(folder.path), std::vector<std::string>{"out.swd"});
}

// ---- span scanner and site name --------------------------------------------------------------

TEST(SpanScanner, FindsOneLineVehiclesOnly)
{
    ScratchFolder folder;
    std::string path = folder.file("in.swd");
    std::string text = "<vehicles>\n"
                       "<vehicle><wim><lane>1</lane></wim></vehicle>\n"           // found
                       "<vehicle><wim><lane>2</lane></wim>\n</vehicle>\n"         // two lines: not found
                       "<vehicle id=\"3\"><wim><lane>3</lane></wim></vehicle>\n"  // attribute: not found
                       "<vehicle ><wim></wim></vehicle>\n"                        // blank: not found
                       "<vehicle>a</vehicle><vehicle>b</vehicle>\r\n"             // two on one line, CR ordinary
                       "<vehicle><vehicle>c</vehicle></vehicle>\n"                // from the first start tag
                       "<vehicle>no end";
    write_text(path, text);
    std::vector<Span> spans = get_vehicles_bytes(path);
    std::vector<std::string> found;
    for (const Span& s : spans) found.push_back(text.substr(s.start, s.end - s.start));
    EXPECT_EQ(found, (std::vector<std::string>{"<vehicle><wim><lane>1</lane></wim></vehicle>", "<vehicle>a</vehicle>",
                                               "<vehicle>b</vehicle>", "<vehicle><vehicle>c</vehicle>"}));
    EXPECT_EQ(spans[0], (Span{11, 11 + 44}));

    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    VehicleStringGenerator reader = vehicle_string_generator(file, spans);
    std::vector<std::string> read;
    while (auto t = reader.next()) read.push_back(*t);
    std::fclose(file);
    EXPECT_EQ(read, found);
}

TEST(SpanScanner, ReadsTheSiteName)
{
    ScratchFolder folder;
    struct Case {
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {"<swd><site><name>A&amp;B</name></site></swd>", "A&B"},
        {"<name>&lt;x&gt; &quot;&apos; &#233;&#x20AC; &unknown; &</name>", "<x> \"' \xC3\xA9\xE2\x82\xAC &unknown; &"},
        {"<name>Br\xC3\xBC"
         "cke\nNord</name>",
         "Br\xC3\xBC"
         "cke\nNord"},
        // A vehicle may hold an element named name: the site's name ends at its own end tag.
        {"<site><name>S</name><vehicles>\n<vehicle><probe><name>x</name></probe></vehicle>\n</vehicles></site>", "S"},
        {"<name></name>", ""},
    };
    for (const Case& c : cases) {
        write_text(folder.file("n.swd"), c.text);
        EXPECT_EQ(get_site_name(folder.file("n.swd")), c.name) << c.text;
    }
    write_text(folder.file("n.swd"), "<swd><site><vehicles/></site></swd>");
    EXPECT_EQ(failure_message([&] { get_site_name(folder.file("n.swd")); }), "Cannot find the 'name' tag in the xml");
    write_text(folder.file("n.swd"), "<name>\xFF</name>");
    EXPECT_THROW(get_site_name(folder.file("n.swd")), Error);
}

// The name is the character data an XML reader sees, line ends included: libxml2, which the
// document reads with, is the judge.
TEST(SpanScanner, ReadsTheSiteNameAsAnXmlReaderDoes)
{
    ScratchFolder folder;
    struct Case {
        const char* name;      // as it stands in the file
        const char* expected;  // the character data
    };
    const Case cases[] = {
        {"A&#13;B", "A\rB"},
        {"A&#xD;&#10;B", "A\r\nB"},
        {"A\rB", "A\nB"},
        {"A\r\nB\r\n", "A\nB\n"},
        {"A\r\rB", "A\n\nB"},
        {"A\tB&#9;", "A\tB\t"},
        {"Z\xC3\xBCrich &#233; \xE2\x82\xAC", "Z\xC3\xBCrich \xC3\xA9 \xE2\x82\xAC"},
        {"A<![CDATA[<&#13;\r\n>]]>B", "A<&#13;\n>B"},
        {"A<!-- x\ry -->B<?pi \r?>C", "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file("n.swd");
        const std::string text = "<swd><site><name>" + std::string(c.name) + "</name></site></swd>";
        write_text(path, text);
        EXPECT_EQ(get_site_name(path), c.expected);
        xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
        ASSERT_NE(doc, nullptr);
        xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(doc)->children->children);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(content)), c.expected) << "the judge";
        xmlFree(content);
        xmlFreeDoc(doc);
    }
}

TEST(SpanScanner, RefusesAnEmptyOrMissingFile)
{
    ScratchFolder folder;
    std::string empty = folder.file("empty.swd");
    write_text(empty, "");
    std::string expected = "Cannot read " + empty + ": the file is empty";
    EXPECT_EQ(failure_message([&] { get_vehicles_bytes(empty); }), expected);
    EXPECT_EQ(failure_message([&] { get_site_name(empty); }), expected);
    EXPECT_EQ(failure_message([&] { parse_swd(empty, 9.81); }), expected);
    EXPECT_EQ(failure_message([&] { read_all_sequentially(empty); }), expected);
    EXPECT_EQ(failure_message([&] { get_vehicles_bytes(folder.file("none.swd")); }),
              "Cannot open " + folder.file("none.swd") + ": No such file or directory");
}

// ---- file readers ----------------------------------------------------------------------------

TEST(FileReaders, ReadVehiclesInFileOrderAndRefuseFilesWithOnesTheyCannotSee)
{
    ScratchFolder folder;
    std::string path = folder.file("in.swd");
    const std::vector<std::string> lines = {"<vehicle><wim><lane>1</lane></wim></vehicle>",
                                            "<vehicle><other><pb><note>Gr\xC3\xBC\xC3\x9F"
                                            "e \xE2\x82\xAC</note></pb></other></vehicle>",
                                            "<vehicle><wim><lane>3</lane></wim></vehicle>"};
    write_text(path, swd_text(lines));
    std::vector<VehicleRecord> expected = {{{"wim_lane", 1LL}},
                                           {{"other_pb_note", Text("Gr\xC3\xBC\xC3\x9F"
                                                                   "e \xE2\x82\xAC")}},
                                           {{"wim_lane", 3LL}}};
    EXPECT_EQ(parse_swd(path, 9.81), expected);
    EXPECT_EQ(read_all_sequentially(path), expected);

    // A vehicle over two lines: reading the others as if the file held no more would lose it.
    std::vector<std::string> with_two_lines = lines;
    with_two_lines.insert(with_two_lines.begin() + 2, "<vehicle><wim><lane>2</lane></wim>\n      </vehicle>");
    const std::string text = swd_text(with_two_lines);
    write_text(path, text);
    const std::string refusal = "Cannot read " + path +
                                ": 1 vehicle is not written one per line (the first is vehicle 3, at byte " +
                                std::to_string(text.find("<vehicle><wim><lane>2")) + ")";
    EXPECT_EQ(failure_message([&] { parse_swd(path, 9.81); }), refusal);
    EXPECT_EQ(failure_message([&] { read_all_sequentially(path); }), refusal);

    write_text(path, swd_text({}));
    EXPECT_TRUE(parse_swd(path, 9.81).empty());
    EXPECT_TRUE(read_all_sequentially(path).empty());
}

TEST(FileReaders, ReadOnlyWhatTheDocumentHoldsAndRefuseFilesThatAreNotWhole)
{
    ScratchFolder folder;
    const std::string path = folder.file("in.swd");
    const std::string one = "<vehicle><wim><lane>1</lane></wim></vehicle>";
    const std::string two = "<vehicle><wim><lane>2</lane></wim></vehicle>";
    const std::string whole = swd_text({one, two});
    struct Case {
        const char* what;
        std::string text;
        std::string result;  // the lanes read, or the message after "Cannot read PATH: "
    };
    const std::vector<Case> cases = {
        {"a vehicle in a comment", swd_text({one, "<!-- " + two + " -->"}), "1"},
        {"a vehicle in a CDATA section", swd_text({one, "<x><![CDATA[" + two + "]]></x>"}), "1"},
        {"a start tag with attributes", swd_text({one, "<vehicle id=\"2\"><wim><lane>2</lane></wim></vehicle>"}),
         "1 vehicle is not written one per line (the first is vehicle 2, at byte " + std::to_string(whole.find(two)) +
             ")"},
        {"cut in a vehicle", whole.substr(0, whole.find(two) + 20), "the file is cut short after vehicle 1"},
        {"cut after the last vehicle", whole.substr(0, whole.find("</vehicles>")),
         "the file is cut short after vehicle 2"},
        {"cut before the end of the document", whole.substr(0, whole.find("</swd>")),
         "the file is cut short after vehicle 2"},
        {"cut before the first vehicle", whole.substr(0, whole.find(one) + 5),
         "the file is cut short before its first vehicle"},
        {"a byte-order mark of UTF-16", "\xFF\xFE<\0?\0x\0m\0l\0",
         "the file is encoded in UTF-16; only UTF-8 and ASCII files can be read record by record"},
        {"another declared encoding",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + whole.substr(whole.find('\n')),
         "the file is encoded in ISO-8859-1; only UTF-8 and ASCII files can be read record by record"},
        {"a declared UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + whole.substr(whole.find('\n')), "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(path, c.text);
        for (bool parallel : {true, false}) {
            std::string result;
            try {
                for (const VehicleRecord& r : parallel ? parse_swd(path, 9.81) : read_all_sequentially(path))
                    result += std::to_string(std::get<long long>(*r.find("wim_lane")));
            } catch (const Error& e) {
                result = e.what();
                const std::string prefix = "Cannot read " + path + ": ";
                if (result.substr(0, prefix.size()) == prefix) result = result.substr(prefix.size());
            }
            EXPECT_EQ(result, c.result) << (parallel ? "parse_swd" : "parse_swd_gen");
        }
    }
}

TEST(FileReaders, ParallelAndSequentialReadersAgree)
{
    ScratchFolder folder;
    std::string path = folder.file("many.swd");
    std::vector<VehicleRecord> written = varied_records(5000);
    CapturedWarnings warnings;
    write_swd(written, path, "S");
    std::vector<VehicleRecord> parallel = parse_swd(path, 10.0);
    std::vector<VehicleRecord> sequential = read_all_sequentially(path, 10.0);
    ASSERT_EQ(parallel.size(), written.size());
    EXPECT_EQ(parallel, sequential);
    // g reaches the reader: 10 kN per tonne here.
    const FloatList& w = std::get<FloatList>(*parallel[17].find("wim_acws"));
    EXPECT_EQ(std::get<DoubleList>(*parallel[17].find("wim_acws__t"))[0], w[0] / 10.0);
    EXPECT_EQ(warnings.messages.size(), 2 * ((5000 + 6) / 7));
}

TEST(FileReaders, ReportTheFirstFailingVehicleInFileOrder)
{
    ScratchFolder folder;
    std::string path = folder.file("bad.swd");
    std::vector<std::string> lines;
    for (int i = 1; i <= 3000; ++i)
        lines.push_back(i == 1234   ? "<vehicle><wim><lane>x1234</lane></wim></vehicle>"
                        : i == 2900 ? "<vehicle><wim><lane>x2900</lane></wim></vehicle>"
                        : i == 2999 ? "<vehicle><wim></vehicle>"
                                    : "<vehicle><wim><lane>1</lane></wim></vehicle>");
    std::string text = swd_text(lines);
    write_text(path, text);
    size_t offset = text.find("<vehicle><wim><lane>x1234");
    // The reader's own error, unchanged; where the vehicle stands travels beside it.
    std::string expected = "Cannot read wim_lane as an integer: 'x1234'";
    ASSERT_EQ(failure_message([] { parse_vehicle_xml("<vehicle><wim><lane>x1234</lane></wim></vehicle>", 9.81); }),
              expected);
    const Span span{offset, offset + std::string("<vehicle><wim><lane>x1234</lane></wim></vehicle>").size()};
    auto check = [&](const VehicleReadError& e) {
        EXPECT_EQ(std::string(e.what()), expected);
        EXPECT_EQ(e.vehicle, 1233u);
        EXPECT_EQ(e.span, span);
        EXPECT_EQ(e.where(), "Vehicle 1234 (byte " + std::to_string(offset) + ")");
    };
    // Workers finish in any order; the report must not depend on it.
    for (int run = 0; run < 5; ++run) {
        try {
            parse_swd(path, 9.81);
            ADD_FAILURE() << "no error";
        } catch (const VehicleReadError& e) {
            check(e);
        }
    }

    SwdRecordGenerator reader = parse_swd_gen(path);
    size_t handed_out = 0;
    bool failed = false;
    try {
        while (reader.next()) ++handed_out;
    } catch (const VehicleReadError& e) {
        failed = true;
        check(e);
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(handed_out, 1233u);
    EXPECT_FALSE(reader.next());  // the sequence has ended
}

TEST(FileReaders, SequentialReaderOpensNothingBeforeTheFirstRecord)
{
    ScratchFolder folder;
    std::string path = folder.file("later.swd");
    SwdRecordGenerator reader = parse_swd_gen(path);  // no file yet
    write_text(path, swd_text({"<vehicle><wim><lane>4</lane></wim></vehicle>"}));
    std::optional<VehicleRecord> first = reader.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (VehicleRecord{{"wim_lane", 4LL}}));
    EXPECT_FALSE(reader.next());
}

TEST(FileReaders, ReportProgressFromTheCallingThread)
{
    ScratchFolder folder;
    std::string path = folder.file("p.swd");
    write_swd(varied_records(3000), path, "S");
    std::thread::id caller = std::this_thread::get_id();
    size_t last = 0, calls = 0;
    bool same_thread = true;
    CapturedWarnings quiet;
    parse_swd(path, 9.81, [&](size_t done, size_t total) {
        same_thread = same_thread && std::this_thread::get_id() == caller;
        EXPECT_EQ(total, 3000u);
        EXPECT_GE(done, last);
        last = done;
        ++calls;
    });
    EXPECT_TRUE(same_thread);
    EXPECT_GE(calls, 1u);
    EXPECT_EQ(last, 3000u);
}

// The caller reports once per batch it takes, never by polling: the reports climb to the total
// and stop there, so nothing waits for a next report once the workers are done.
TEST(FileReaders, ProgressIsReportedOncePerBatchAndEndsAtTheTotal)
{
    ScratchFolder folder;
    for (size_t vehicles : {size_t{1}, size_t{2500}}) {
        std::string path = folder.file("v" + std::to_string(vehicles) + ".swd");
        write_text(path, swd_text(std::vector<std::string>(vehicles, "<vehicle><wim><lane>1</lane></wim></vehicle>")));
        std::vector<std::pair<size_t, size_t>> reports;
        std::vector<VehicleRecord> records =
            parse_swd(path, 9.81, [&](size_t done, size_t total) { reports.emplace_back(done, total); });
        EXPECT_EQ(records.size(), vehicles);
        ASSERT_FALSE(reports.empty()) << vehicles;
        EXPECT_EQ(reports.back(), std::make_pair(vehicles, vehicles)) << vehicles;
        for (size_t i = 1; i < reports.size(); ++i) EXPECT_LT(reports[i - 1].first, reports[i].first) << vehicles;
    }
}

TEST(WriteSwd, NamesTheVehicleAndFieldThatNoFileCanHold)
{
    ScratchFolder folder;
    const std::string path = folder.file("out.swd");
    EXPECT_EQ(failure_message([&] {
                  write_swd({{{"wim_lane", 1LL}}, {{"other_pb_note", Text(std::string("a\0b", 3))}}}, path, "S");
              }),
              "Vehicle 2: Cannot write note: it holds the character \\x00, which an XML file cannot hold");
    EXPECT_FALSE(std::ifstream(path).good());
}
