// swdtool convert and export on files that are broken or hostile: no vehicle may be lost without
// a word, and a failure is never reported as success.
#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "swd.h"
#include "swdtool_run.h"

using namespace wimdesk;
using namespace wimdesk::testing;

TEST(SwdtoolBrokenInputs, ThreeConvertsInARowKeepEveryVehicleAndValue)
{
    ScratchFolder folder;
    write_text(folder.file("0.swd"),
               swd_text({"<vehicle><wim><lane>1</lane></wim><other><pb><note>a&#10;b&#13;c&#9;d</note></pb></other>"
                         "</vehicle>",
                         "<vehicle><wim><lane>2</lane><probe k=\"&#10;\">x&#10;y&#13;</probe>&#13;</wim></vehicle>",
                         "<vehicle><wim><lane>3</lane></wim></vehicle>"},
                        "Line&#10;Two"));
    CapturedWarnings quiet;
    const std::vector<VehicleRecord> first = parse_swd(folder.file("0.swd"), 9.81);
    ASSERT_EQ(first.size(), 3u);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const std::string in = folder.file(std::to_string(i - 1) + ".swd");
        const std::string out = folder.file(std::to_string(i) + ".swd");
        const ToolRun run = run_swdtool({"convert", in, out});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(parse_swd(out, 9.81), first);
        EXPECT_EQ(get_site_name(out), "Line\nTwo");
        const ToolRun exported = run_swdtool({"export", out, "--format", "jsonl"});
        EXPECT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'), 3) << exported.out;
    }
    EXPECT_EQ(read_text(folder.file("2.swd")), read_text(folder.file("3.swd")));
}

TEST(SwdtoolBrokenInputs, FilesThatCannotBeReadWholeFail)
{
    ScratchFolder folder;
    const std::string one = "<vehicle><wim><lane>1</lane></wim></vehicle>";
    const std::string two = "<vehicle><wim><lane>2</lane></wim></vehicle>";
    const std::string whole = swd_text({one, two});
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"cut in a vehicle", whole.substr(0, whole.find(two) + 20), "the file is cut short after vehicle 1"},
        {"cut after the last vehicle", whole.substr(0, whole.find("    </vehicles>")),
         "the file is cut short after vehicle 2"},
        {"two lines", swd_text({one, "<vehicle>\n" + two.substr(9)}), "1 vehicle is not written one per line"},
        {"UTF-16", std::string("\xFF\xFE<\0?\0x\0m\0l\0", 12), "the file is encoded in UTF-16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(folder.file("in.swd"), c.text);
        write_text(folder.file("out.swd"), "precious");
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"convert", folder.file("in.swd"), folder.file("out.swd")},
              {"convert", "--sequential", folder.file("in.swd"), folder.file("out.swd")},
              {"export", folder.file("in.swd"), "-o", folder.file("out.swd")}}) {
            const ToolRun run = run_swdtool(args);
            EXPECT_EQ(run.status, 1) << args[0];
            EXPECT_NE(run.err.find("Cannot read " + folder.file("in.swd") + ": " + c.message), std::string::npos)
                << run.err;
            EXPECT_EQ(read_text(folder.file("out.swd")), "precious");
        }
    }
}

TEST(SwdtoolBrokenInputs, ASiteNameThatNoFileCanHoldIsRefused)
{
    ScratchFolder folder;
    write_text(folder.file("in.swd"), swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>"}, "A\x01"
                                                                                                 "B"));
    const ToolRun run = run_swdtool({"convert", folder.file("in.swd"), folder.file("out.swd")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("The site name: Cannot write name: it holds the character \\x01"), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::ifstream(folder.file("out.swd")).good());
}

TEST(SwdtoolBrokenInputs, ARepeatedWarningIsPrintedOnceWithItsCountAndFirstVehicle)
{
    ScratchFolder folder;
    std::vector<std::string> lines;
    for (int i = 1; i <= 3000; ++i)
        lines.push_back(i < 1000 ? "<vehicle><wim><lane>1</lane></wim></vehicle>"
                                 : "<vehicle><wim><lane>1</lane><probe/></wim></vehicle>");
    write_text(folder.file("in.swd"), swd_text(lines));
    // export reads the file twice and still counts each vehicle once
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"convert", folder.file("in.swd"), folder.file("out.swd"), "--sequential"},
          {"convert", folder.file("in.swd"), folder.file("out.swd")},
          {"export", folder.file("in.swd"), "-o", folder.file("out.csv")}}) {
        const ToolRun run = run_swdtool(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "UNKNOWN TAG IN WIM: probe (2001 times, the first in vehicle 1000)\n") << args.back();
    }
}

TEST(SwdtoolBrokenInputs, AFaultOfTheFileIsReportedBeforeAFaultOfTheWrite)
{
    // The output is written while the vehicles are read; a vehicle that cannot be read far
    // into the file is still the message, as when every vehicle was read first.
    ScratchFolder folder;
    std::vector<std::string> lines(3000, "<vehicle><wim><lane>1</lane></wim></vehicle>");
    lines[2499] = "<vehicle><wim><lane>z</lane></wim></vehicle>";
    write_text(folder.file("in.swd"), swd_text(lines));
    write_text(folder.file("name.swd"), swd_text(lines, "a\x01"
                                                        "b"));
    const std::string missing = folder.file("missing/out.swd");
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"convert", folder.file("in.swd"), missing},
             {"convert", folder.file("in.swd"), missing, "--sequential"},
             {"convert", folder.file("name.swd"), folder.file("out.swd")},
             {"convert", folder.file("name.swd"), folder.file("out.swd"), "--sequential"},
             {"export", folder.file("in.swd"), "-o", missing},
         }) {
        const ToolRun run = run_swdtool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("Vehicle 2500 (byte ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("): Cannot read wim_lane as an integer: 'z'"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::ifstream(folder.file("out.swd")).good());
}
