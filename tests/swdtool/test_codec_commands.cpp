// swdtool convert, export and generate as a user runs them: output formats, exit status and
// what is left on disk when they fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "codec_test_support.h"
#include "special_files.h"
#include "swd.h"
#include "swdtool_run.h"

using namespace wimdesk::testing;

namespace {

// The arguments, separated by spaces, as a user types them; `limits` as in run_swdtool.
ToolRun swdtool(const std::string& args, const ScratchFolder&, const ToolLimits& limits = {})
{
    std::vector<std::string> words;
    for (size_t start = 0; start < args.size();) {
        size_t space = args.find(' ', start);
        if (space == std::string::npos) space = args.size();
        if (space > start) words.push_back(args.substr(start, space - start));
        start = space + 1;
    }
    return run_swdtool(words, limits);
}

const std::string FIXTURES = std::string(WIMDESK_FIXTURES) + "/codec/";

}  // namespace

// A FIFO or a device node gets the stream written into it and stays what it was; "-" is the
// standard output. Replacing them would leave a regular file where a pipe or /dev/null was.
TEST(SwdtoolOutput, AFifoADeviceAndTheStandardOutputTakeTheStream)
{
    ScratchFolder folder;
    const std::string in = FIXTURES + "export.swd";
    ASSERT_EQ(swdtool("convert " + in + " " + folder.file("converted.swd"), folder).status, 0);
    const std::string converted = read_text(folder.file("converted.swd"));
    const std::string csv = read_text(FIXTURES + "export.csv");

    const std::string fifo = folder.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Open for reading first, so that the writer's open does not wait; both outputs fit the pipe.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    struct Case {
        std::string args, expected;
    } cases[] = {
        {"export " + in + " -o " + fifo, csv},
        {"convert " + in + " " + fifo, converted},
        {"convert " + in + " " + fifo + " --sequential", converted},
    };
    for (const Case& c : cases) {
        ToolRun r = swdtool(c.args, folder);
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_EQ(drain(reader), c.expected) << c.args;
        EXPECT_EQ(kind_of(fifo), S_IFIFO) << c.args;
    }
    ::close(reader);

    ToolRun out = swdtool("export " + in + " -o -", folder);
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.out, csv);
    for (const char* option : {"", " --sequential"}) {
        ToolRun convert = swdtool("convert " + in + " -" + option, folder);
        EXPECT_EQ(convert.status, 0) << convert.err;
        EXPECT_EQ(convert.out, converted) << option;
    }

    // A node like /dev/null of the test's own (only root may make one).
    const std::string null = folder.file("null");
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        EXPECT_EQ(swdtool("export " + in + " --format jsonl -o " + null, folder).status, 0);
        EXPECT_EQ(swdtool("convert " + in + " " + null, folder).status, 0);
        EXPECT_EQ(kind_of(null), S_IFCHR);
    }
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"converted.swd", "pipe", "null"})) << "nothing else is left behind";
}

// A file whose vehicles each hold an element of their own has as many columns as vehicles, and
// every JSON line names them all: the rows are as wide as the file is long. What is held at once
// must not grow with that width times the rows in flight.
TEST(SwdtoolExport, MemoryStaysFlatWhenEveryVehicleAddsAColumn)
{
    ScratchFolder folder;
    constexpr int VEHICLES = 3500;
    std::vector<std::string> vehicles;
    for (int i = 0; i < VEHICLES; ++i) {
        const std::string tag = "e" + std::to_string(i);
        vehicles.push_back("<vehicle><wim><lane>1</lane><" + tag + ">1</");
        vehicles.back() += tag + "></wim></vehicle>";
    }
    write_text(folder.file("wide.swd"), swd_text(vehicles));
    ToolLimits limits;
    // Under the address sanitizer, freed memory waits in a quarantine (256 MB by default) and
    // counts as held.
    const char* asan = std::getenv("ASAN_OPTIONS");
    limits.environment = {{"ASAN_OPTIONS", std::string(asan ? asan : "") + ":quarantine_size_mb=8"}};
    ToolRun r = swdtool("export " + folder.file("wide.swd") + " --format jsonl -o " + folder.file("wide.jsonl"), folder,
                        limits);
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 500);
    const auto bytes = std::filesystem::file_size(folder.file("wide.jsonl"));
    EXPECT_GT(bytes, uintmax_t(VEHICLES) * VEHICLES * 10);
    EXPECT_LT(r.peak_kb, 128 * 1024) << "for " << bytes << " bytes written";
}

TEST(SwdtoolExport, WritesTheDocumentedCsvAndJsonLines)
{
    ScratchFolder folder;
    ToolRun csv = swdtool("export " + FIXTURES + "export.swd", folder);
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out, read_text(FIXTURES + "export.csv"));
    EXPECT_EQ(csv.err, "UNKNOWN TAG IN WIM: probe\n");

    ToolRun json = swdtool("export " + FIXTURES + "export.swd --format jsonl -o " + folder.file("out.jsonl"), folder);
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "");
    EXPECT_EQ(read_text(folder.file("out.jsonl")), read_text(FIXTURES + "export.jsonl"));
}

TEST(SwdtoolExport, AFailureLeavesTheOutputAsItWas)
{
    ScratchFolder folder;
    write_text(folder.file("bad.swd"),
               swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>", "<vehicle><wim><v>fast</v></wim></vehicle>"}));
    write_text(folder.file("out.csv"), "precious");
    ToolRun run = swdtool("export " + folder.file("bad.swd") + " -o " + folder.file("out.csv"), folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Vehicle 2 (byte "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Cannot read wim_v as a number: 'fast'"), std::string::npos) << run.err;
    EXPECT_EQ(read_text(folder.file("out.csv")), "precious");

    EXPECT_EQ(swdtool("export " + folder.file("bad.swd") + " --format xml", folder).status, 2);
}

TEST(SwdtoolExport, AColumnSeenFirstLateInTheFileStandsLastAndEmptyBefore)
{
    // The rows are written batch by batch, after a first pass has found every column.
    ScratchFolder folder;
    std::vector<std::string> lines(3000, "<vehicle><wim><lane>1</lane></wim></vehicle>");
    lines[2899] = "<vehicle><wim><lane>2</lane></wim><other><pb><note>late</note></pb></other></vehicle>";
    write_text(folder.file("in.swd"), swd_text(lines));
    ToolRun csv = swdtool("export " + folder.file("in.swd"), folder);
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::string expected = "wim_lane,other_pb_note\n";
    for (int i = 1; i <= 3000; ++i) expected += i == 2900 ? "2,late\n" : "1,\n";
    EXPECT_TRUE(csv.out == expected) << csv.out.substr(0, 200);

    ToolRun json = swdtool("export " + folder.file("in.swd") + " --format jsonl", folder);
    ASSERT_EQ(json.status, 0) << json.err;
    expected.clear();
    for (int i = 1; i <= 3000; ++i)
        expected +=
            i == 2900 ? "{\"wim_lane\":2,\"other_pb_note\":\"late\"}\n" : "{\"wim_lane\":1,\"other_pb_note\":null}\n";
    EXPECT_TRUE(json.out == expected) << json.out.substr(0, 200);
}

TEST(SwdtoolConvert, BothReadersReproduceTheWritersOwnFile)
{
    ScratchFolder folder;
    std::string sample = std::string(WIMDESK_EXAMPLES) + "/sample.swd";
    ASSERT_EQ(swdtool("convert " + sample + " " + folder.file("a.swd"), folder).status, 0);
    ASSERT_EQ(swdtool("convert --sequential " + sample + " " + folder.file("b.swd"), folder).status, 0);
    EXPECT_EQ(read_text(folder.file("a.swd")), read_text(sample));
    EXPECT_EQ(read_text(folder.file("b.swd")), read_text(sample));
}

TEST(SwdtoolConvert, AFailureCreatesNothingAndChangesNothing)
{
    ScratchFolder folder;
    write_text(folder.file("bad.swd"), swd_text({"<vehicle><wim><ts>2021-02-30-00-00-00-0</ts></wim></vehicle>"}));
    for (const char* mode : {"", " --sequential"}) {
        ToolRun run = swdtool("convert " + folder.file("bad.swd") + " " + folder.file("new.swd") + mode, folder);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.find("Vehicle 1 (byte "), 0u) << run.err;
        EXPECT_NE(run.err.find("): Cannot read wim_ts as a timestamp: '2021-02-30-00-00-00-0'"), std::string::npos);
        EXPECT_FALSE(std::ifstream(folder.file("new.swd")).good());
    }
    write_text(folder.file("old.swd"), "precious");
    EXPECT_EQ(swdtool("convert " + folder.file("bad.swd") + " " + folder.file("old.swd"), folder).status, 1);
    EXPECT_EQ(read_text(folder.file("old.swd")), "precious");

    write_text(folder.file("noname.swd"), "<swd><site><vehicles/></site></swd>");
    ToolRun run = swdtool("convert " + folder.file("noname.swd") + " " + folder.file("new.swd"), folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Cannot find the 'name' tag in the xml\n");
}

// An element of its own inside vehicle goes back into the vehicle, after its sections; one whose
// name the record gives to a section's element refuses the file, naming vehicle and element.
TEST(SwdtoolConvert, KeepsAVehiclesOwnElementsOrRefusesTheFile)
{
    ScratchFolder folder;
    const std::string kept = "<vehicle><extra a=\"1\">x</extra> <wim><lane>2</lane></wim><extra>y</extra></vehicle>";
    write_text(folder.file("kept.swd"), swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>", kept}));
    const std::string written = "<vehicle><wim><lane>2</lane></wim><extra a=\"1\">x</extra> <extra>y</extra></vehicle>";
    for (const char* mode : {"", " --sequential"}) {
        SCOPED_TRACE(mode);
        ToolRun run = swdtool("convert " + folder.file("kept.swd") + " " + folder.file("a.swd") + mode, folder);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "UNKNOWN TAG IN ROOT: extra (2 times, the first in vehicle 2)\n");
        EXPECT_EQ(read_text(folder.file("a.swd")), swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>", written}));
        ASSERT_EQ(swdtool("convert " + folder.file("a.swd") + " " + folder.file("b.swd") + mode, folder).status, 0);
        EXPECT_EQ(read_text(folder.file("b.swd")), read_text(folder.file("a.swd")));
    }

    write_text(folder.file("clash.swd"),
               swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>", kept,
                         "<vehicle><wim><lane>3</lane></wim><wim_lane>9</wim_lane></vehicle>"}));
    const std::string because = "Cannot keep the element 'wim_lane' directly inside vehicle: its name is a key of the "
                                "wim section";
    for (const char* mode : {"", " --sequential"}) {
        SCOPED_TRACE(mode);
        ToolRun run = swdtool("convert " + folder.file("clash.swd") + " " + folder.file("new.swd") + mode, folder);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("Vehicle 3 (byte "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("): " + because + "\n"), std::string::npos) << run.err;
        EXPECT_FALSE(std::ifstream(folder.file("new.swd")).good());
    }
    ToolRun exported = swdtool("export " + folder.file("clash.swd"), folder);
    EXPECT_EQ(exported.status, 1);
    EXPECT_NE(exported.err.find(because), std::string::npos) << exported.err;
}

// The name of the converted file reads as the name of the original, whatever line ends and
// references it holds; the written form keeps each line break a reference, so the head keeps its lines.
TEST(SwdtoolConvert, TheSiteNameSurvivesExactly)
{
    ScratchFolder folder;
    struct Case {
        const char* name;     // as it stands in the original
        const char* written;  // as convert writes it
    };
    const Case cases[] = {
        {"A&#13;B", "A&#13;B"},
        {"A\rB", "A&#10;B"},
        {"A\r\nB", "A&#10;B"},
        {"A&#13;&#10;B\r", "A&#13;&#10;B&#10;"},
        {"A\tB", "A\tB"},
        {"Br\xC3\xBC"
         "cke &#8364; &lt;1&gt;",
         "Br\xC3\xBC"
         "cke \xE2\x82\xAC &lt;1&gt;"},
        {"<![CDATA[a\r\n&b]]>", "a&#10;&amp;b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = folder.file("in.swd"), out = folder.file("out.swd");
        write_text(in, swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>"}, c.name));
        ToolRun run = swdtool("convert " + in + " " + out, folder);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(read_text(out), swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>"}, c.written));
        EXPECT_EQ(wimdesk::get_site_name(out), wimdesk::get_site_name(in));
    }
}

// A vehicle of a hundred thousand attributes or elements takes a small fraction of the
// processor time allowed: libxml2 compares each attribute of a start tag with every one before
// it (12 s for these), so such a vehicle is refused before it is parsed; a record finds each of
// its keys without a search through all the others (9 s before).
TEST(SwdtoolConvert, AHostileVehicleTakesLittleWork)
{
    ScratchFolder folder;
    std::string attributes = "<probe", elements;
    for (int i = 0; i < 100000; ++i) {
        attributes += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        elements += "<p" + std::to_string(i) + "/>";
    }
    struct Case {
        const char* what;
        std::string vehicle;
        int status;
        std::string message;  // of a refusal
    };
    const Case cases[] = {
        {"attributes", "<vehicle><wim><lane>2</lane>" + attributes + "/></wim></vehicle>", 1,
         "): Cannot parse vehicle XML: the element 'probe' has more than 1000 attributes\n"},
        {"elements", "<vehicle><wim><lane>2</lane>" + elements + "</wim>" + elements + "</vehicle>", 0, ""},
    };
    ToolLimits limits;
    limits.cpu_seconds = 20;
    for (const Case& c : cases) {
        write_text(folder.file("in.swd"), swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>", c.vehicle}));
        for (const char* mode : {"", " --sequential"}) {
            SCOPED_TRACE(std::string(c.what) + mode);
            const std::string out = folder.file("out.swd");
            ToolRun run = swdtool("convert " + folder.file("in.swd") + " " + out + mode, folder, limits);
            ASSERT_EQ(run.status, c.status) << "-1: ended by the processor time limit";
            if (c.status != 0) {
                EXPECT_EQ(run.err.find("Vehicle 2 (byte "), 0u) << run.err.substr(0, 300);
                EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err.substr(0, 300);
            } else {
                EXPECT_EQ(read_text(out), read_text(folder.file("in.swd")));
                std::filesystem::remove(out);
            }
        }
    }
}

TEST(SwdtoolGenerate, WritesTheSameFilesForASeedWithTheirCatalogue)
{
    ScratchFolder a, b;
    std::string args = " --vehicles 300 --seed 9 --lanes 3 --days 2 -o ";
    ASSERT_EQ(swdtool("generate" + args + a.file("t.swd"), a).status, 0);
    ASSERT_EQ(swdtool("generate" + args + b.file("t.swd"), b).status, 0);
    EXPECT_EQ(read_text(a.file("t.swd")), read_text(b.file("t.swd")));
    EXPECT_EQ(read_text(a.file("vehicle_classes.conf")), read_text(b.file("vehicle_classes.conf")));
    // ToolRun again beside its own catalogue: fine.
    EXPECT_EQ(swdtool("generate" + args + a.file("t.swd"), a).status, 0);
}

TEST(SwdtoolGenerate, TheBundledSampleComesFromItsDocumentedCommand)
{
    ScratchFolder folder;
    ASSERT_EQ(
        swdtool("generate --vehicles 400 --seed 1 --lanes 2 --days 2 -o " + folder.file("sample.swd"), folder).status,
        0);
    const std::string examples = std::string(WIMDESK_EXAMPLES) + "/";
    EXPECT_TRUE(read_text(folder.file("sample.swd")) == read_text(examples + "sample.swd"));
    EXPECT_TRUE(read_text(folder.file("vehicle_classes.conf")) == read_text(examples + "vehicle_classes.conf"));
}

TEST(SwdtoolGenerate, AFailedCatalogueLeavesNoDataFileWithoutIt)
{
    // Files of at most 1024 bytes: the empty data file fits, its catalogue does not (a full disk
    // in small).
    ScratchFolder folder;
    ToolLimits limits;
    limits.max_file_bytes = 1024;
    ToolRun run = swdtool("generate --vehicles 0 -o " + folder.file("t.swd"), folder, limits);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("vehicle_classes.conf"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path)) << "files left in the folder";
}

TEST(SwdtoolGenerate, NeverReplacesSomebodyElsesCatalogue)
{
    ScratchFolder folder;
    write_text(folder.file("vehicle_classes.conf"), "[classes]\n");
    ToolRun run = swdtool("generate --vehicles 10 -o " + folder.file("t.swd"), folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("vehicle_classes.conf exists"), std::string::npos) << run.err;
    EXPECT_EQ(read_text(folder.file("vehicle_classes.conf")), "[classes]\n");
    EXPECT_FALSE(std::ifstream(folder.file("t.swd")).good());

    EXPECT_EQ(swdtool("generate -o " + folder.file("t.swd"), folder).status, 2);
    EXPECT_EQ(swdtool("generate --vehicles many -o " + folder.file("t.swd"), folder).status, 2);
}
