// swdtool convert, export and generate as a user runs them: output formats, exit status and
// what is left on disk when they fail.
#include <gtest/gtest.h>

#include <filesystem>

#include "codec_test_support.h"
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

    EXPECT_EQ(swdtool("export " + folder.file("bad.swd") + " --format xml", folder).status, 1);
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
    ToolRun run = swdtool("generate --vehicles 0 -o " + folder.file("t.swd"), folder, ToolLimits{1024});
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

    EXPECT_EQ(swdtool("generate -o " + folder.file("t.swd"), folder).status, 1);
    EXPECT_EQ(swdtool("generate --vehicles many -o " + folder.file("t.swd"), folder).status, 1);
}
