// The conventions of the command line, the same in every subcommand: help, wrong arguments with
// status 2, both spellings of an option's value, "--", "-" for the standard output, and output
// that the standard output could not take.
#include <sys/stat.h>

#include <filesystem>

#include "tool_run.h"

namespace {

const std::string EXAMPLES = WIMDESK_EXAMPLES;
const std::string SAMPLE = EXAMPLES + "/sample.swd";
const std::string CONF = EXAMPLES + "/vehicle_classes.conf";

const char* const SUBCOMMANDS[] = {"check",  "classes",  "classify", "convert", "diff",
                                   "export", "generate", "info",     "render"};

class SwdtoolUsage : public SwdtoolTest {
protected:
    ToolRun run_with(const std::vector<std::string>& args, const ToolLimits& limits)
    {
        return run_swdtool(args, limits);
    }
    std::string text(const std::vector<std::string>& args)
    {
        std::string command;
        for (const std::string& a : args) command += a + " ";
        return command;
    }
};

}  // namespace

TEST_F(SwdtoolUsage, EverySubcommandHasItsHelpOnTheStandardOutput)
{
    for (const char* name : SUBCOMMANDS) {
        for (const char* flag : {"--help", "-h"}) {
            // Help wins over what else is wrong with the line.
            ToolRun r = run({name, flag, "--no-such-option"});
            EXPECT_EQ(r.status, 0) << name << " " << flag << ": " << r.err;
            EXPECT_EQ(r.err, "") << name;
            EXPECT_NE(r.out.find("usage: swdtool " + std::string(name) + " "), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("-h,--help"), std::string::npos) << r.out;
        }
    }
    ToolRun all = run({"--help"});
    EXPECT_EQ(all.status, 0);
    for (const char* name : SUBCOMMANDS) EXPECT_NE(all.out.find("\n  " + std::string(name) + " "), std::string::npos);

    ToolRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "swdtool " WIMDESK_VERSION "\n");
}

TEST_F(SwdtoolUsage, WrongArgumentsExitTwoWithTheUsageOnStandardError)
{
    std::string conf = write_file("vehicle_classes.conf", "[classes]\n");
    const std::vector<std::vector<std::string>> cases = {
        {"info"},
        {"info", "-", "-"},  // many files, but the standard input only once
        {"info", SAMPLE, "--format", "csv"},
        {"info", SAMPLE, "--bogus"},
        {"classes"},
        {"classes", conf, "--bogus"},
        {"classes", conf, "--subclasses", "--categories"},
        {"classes", conf, conf},
        {"classes", conf, "--categorise"},
        {"classify"},
        {"classify", conf, "3,2"},
        {"render"},
        {"render", "--distances"},
        {"render", "--distances", "x", "-o", "a.png"},
        {"convert", "in.swd"},
        {"convert", "in.swd", "out.swd", "--fast"},
        {"convert", "in.swd", "out.swd", "-o", "other.swd"},
        {"export"},
        {"export", "in.swd", "--format"},
        {"export", "in.swd", "--format", "xml"},
        {"generate"},
        {"generate", "--vehicles", "3"},
        {"generate", "--vehicles", "many", "-o", "t.swd"},
        {"check"},
        {"check", "a.swd", "--only", "no-such-check"},
        {"check", "a.swd", "--fail-on", "no-such-check"},
        {"check", "a.swd", "--site", "--fail-on", "duplicate"},
        {"check", "a.swd", "--format"},
        {"diff"},
        {"diff", "a.swd"},
        {"diff", "a.swd", "b.swd", "c.swd"},
        {"diff", "a.swd", "b.swd", "--format", "csv"},
    };
    for (const std::vector<std::string>& args : cases) {
        ToolRun r = run(args);
        EXPECT_EQ(r.status, 2) << text(args);
        EXPECT_EQ(r.out, "") << text(args);
        // The problem on the first line, the usage of the subcommand on the second.
        EXPECT_EQ(r.err.rfind("swdtool " + args[0] + ": ", 0), 0u) << text(args) << ": " << r.err;
        EXPECT_NE(r.err.find("\nusage: swdtool " + args[0] + " "), std::string::npos) << text(args) << ": " << r.err;
    }
    ToolRun none = run({});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("usage: swdtool COMMAND"), std::string::npos);
}

// --opt=value and --opt value give the same; "--" ends the options; "-" is the standard output.
TEST_F(SwdtoolUsage, OptionValuesTheEndOfOptionsAndTheStandardOutput)
{
    const std::string out = dir_ + "out.csv";
    struct Case {
        std::vector<std::string> spelt, as_usual;
    } cases[] = {
        {{"check", SAMPLE, "--format=csv"}, {"check", SAMPLE, "--format", "csv"}},
        {{"check", SAMPLE, "--only=ghost-axle,duplicate"}, {"check", SAMPLE, "--only", "ghost-axle,duplicate"}},
        {{"check", "--format", "jsonl", SAMPLE}, {"check", SAMPLE, "--format", "jsonl"}},
        {{"check", SAMPLE, "-o", "-"}, {"check", SAMPLE}},
        {{"check", SAMPLE, "--site", "--output=-"}, {"check", SAMPLE, "--site"}},
        {{"export", SAMPLE, "--format=jsonl", "--output=-"}, {"export", SAMPLE, "--format", "jsonl"}},
        {{"info", "--", SAMPLE}, {"info", SAMPLE}},
        {{"info", SAMPLE, "-o", "-"}, {"info", SAMPLE}},
        {{"classes", CONF, "--subclasses", "-o", "-"}, {"classes", CONF, "--subclasses"}},
        {{"classify", CONF, "--output=-", "3.0", "1.3"}, {"classify", CONF, "3.0", "1.3"}},
        {{"convert", SAMPLE, "--output=-"}, {"convert", SAMPLE, "-"}},
    };
    for (const Case& c : cases) {
        ToolRun spelt = run(c.spelt), usual = run(c.as_usual);
        EXPECT_EQ(spelt.status, 0) << text(c.spelt) << spelt.err;
        EXPECT_EQ(usual.status, 0) << text(c.as_usual) << usual.err;
        EXPECT_FALSE(usual.out.empty()) << text(c.as_usual);
        EXPECT_TRUE(spelt.out == usual.out) << text(c.spelt);
    }

    // After "--" an argument that looks like an option is a file, or a distance.
    const std::string folder = dir_ + "dash";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::ofstream(folder + "/-sample.swd", std::ios::binary) << read_text(SAMPLE);
    std::ofstream(folder + "/vehicle_classes.conf", std::ios::binary) << read_text(CONF);
    ToolLimits inside;
    inside.working_directory = folder;
    ToolRun dashed = run_with({"info", "--", "-sample.swd"}, inside);
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_EQ(dashed.out.rfind("file: -sample.swd\nsite: Synthetic motorway site", 0), 0u) << dashed.out;
    ToolRun help = run({"classify", CONF, "--", "--help"});
    EXPECT_EQ(help.status, 2);
    EXPECT_NE(help.err.find("'--help' is no number"), std::string::npos) << help.err;

    // -o writes what the standard output would get into a file.
    ToolRun into = run({"check", SAMPLE, "--format", "csv", "-o", out});
    EXPECT_EQ(into.status, 0) << into.err;
    EXPECT_EQ(into.out, "");
    EXPECT_TRUE(read_text(out) == run({"check", SAMPLE, "--format", "csv"}).out);
}

// Output lost on a full disk is a failure, whichever subcommand printed it; a closed pipe too.
TEST_F(SwdtoolUsage, OutputTheStandardOutputCannotTakeIsAFailure)
{
    std::string changed = read_text(SAMPLE);
    changed.replace(changed.find("<cls>20</cls>"), 13, "<cls>30</cls>");
    const std::string corrected = write_file("corrected.swd", changed);
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"info", SAMPLE}, 1},
        {{"info", SAMPLE, "--format", "json"}, 1},
        {{"classes", CONF}, 1},
        {{"classify", CONF, "3.0"}, 1},
        {{"check", SAMPLE}, 1},
        {{"check", SAMPLE, "--site"}, 1},
        {{"check", SAMPLE, "--fail-on", "duplicate"}, 2},
        {{"export", SAMPLE}, 1},
        {{"convert", SAMPLE, "-"}, 1},
        {{"diff", SAMPLE, corrected}, 2},
        {{"check", "--help"}, 1},
        {{"--help"}, 1},
        {{"--version"}, 1},
    };
    ToolLimits full;
    full.standard_output = "/dev/full";
    for (const Case& c : cases) {
        ToolRun r = run_with(c.args, full);
        EXPECT_EQ(r.status, c.status) << text(c.args) << r.err;
        EXPECT_NE(r.err.find("Cannot write to standard output"), std::string::npos) << text(c.args) << r.err;
    }

    // Ended by the pipe's signal, or told of the closed pipe: never a success.
    ToolLimits closed;
    closed.closed_pipe = true;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", SAMPLE}, std::vector<std::string>{"classes", CONF}}) {
        ToolRun r = run_with(args, closed);
        EXPECT_NE(r.status, 0) << text(args);
    }
}

// check --fail-on: 1 when a finding of those checks came, 0 when none, 2 on a failure; what it
// prints is what check prints without it.
TEST_F(SwdtoolUsage, CheckFailOnExitsAsGrepDoes)
{
    const ToolRun plain = run({"check", SAMPLE});
    ASSERT_EQ(plain.status, 0);
    ASSERT_NE(plain.out.find("  ghost-axle: "), std::string::npos);
    ASSERT_NE(plain.out.find("  duplicate: 0\n"), std::string::npos);
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"check", SAMPLE, "--fail-on", "ghost-axle"}, 1},
        {{"check", SAMPLE, "--fail-on=duplicate,ghost-axle"}, 1},
        {{"check", SAMPLE, "--fail-on", "duplicate"}, 0},
        // Findings that --only leaves out do not count.
        {{"check", SAMPLE, "--only", "duplicate", "--fail-on", "ghost-axle"}, 0},
        {{"check", dir_ + "nowhere/a.swd", "--fail-on", "ghost-axle"}, 2},
        {{"check", SAMPLE, "--fail-on", "ghost"}, 2},
    };
    for (const Case& c : cases) {
        ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << text(c.args) << r.err;
        if (c.status == 2) {
            EXPECT_NE(r.err, "");
        }
    }
    EXPECT_TRUE(run({"check", SAMPLE, "--fail-on", "ghost-axle"}).out == plain.out);
}

// --progress asks for the count on standard error also when it is no terminal; -q leaves only a
// failure there, no warnings, no progress.
TEST_F(SwdtoolUsage, ProgressAndQuiet)
{
    const std::string warns = std::string(WIMDESK_FIXTURES) + "/codec/export.swd";  // an unknown tag
    const std::string out = dir_ + "out";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"convert", SAMPLE, out, "--progress"}, "converted 400 vehicles\n"},
        {{"convert", SAMPLE, "--progress", "--sequential", "-o", out}, "converted 400 vehicles\n"},
        {{"export", SAMPLE, "-o", out, "--progress"}, "exported 400 vehicles\n"},
        {{"check", SAMPLE, "-o", out, "--progress"}, "checked 400 vehicles\n"},
        {{"convert", SAMPLE, out, "--no-progress"}, ""},
        {{"convert", SAMPLE, out, "--progress", "-q"}, ""},
        {{"export", warns, "-o", out}, "UNKNOWN TAG IN WIM: probe\n"},
        {{"export", warns, "-o", out, "-q"}, ""},
        {{"convert", warns, out, "--quiet"}, ""},
    };
    for (const Case& c : cases) {
        ToolRun r = run(c.args);
        EXPECT_EQ(r.status, 0) << text(c.args);
        // Counts on the way may come before the last line.
        EXPECT_EQ(r.err.size() >= c.err.size() && r.err.compare(r.err.size() - c.err.size(), c.err.size(), c.err) == 0,
                  true)
            << text(c.args) << r.err;
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "") << text(c.args);
        }
    }
}

// "-" reads the standard input, a pipe or a file, as the named file would be read; the catalogue
// is the one in the working folder, as for a file named without a folder.
TEST_F(SwdtoolUsage, DashReadsTheStandardInput)
{
    struct Case {
        std::string input;  // what the standard input gives
        std::vector<std::string> dashed, named;
    } cases[] = {
        {SAMPLE, {"info", "-"}, {"info", "sample.swd"}},
        {SAMPLE, {"check", "-", "--format", "jsonl"}, {"check", "sample.swd", "--format", "jsonl"}},
        {SAMPLE, {"export", "-"}, {"export", "sample.swd"}},
        {SAMPLE, {"convert", "-", "-", "--sequential"}, {"convert", "sample.swd", "-"}},
        {SAMPLE, {"convert", "-", "-"}, {"convert", "sample.swd", "-"}},
        {SAMPLE, {"diff", "sample.swd", "-"}, {"diff", "sample.swd", "sample.swd"}},
        {CONF, {"classes", "-"}, {"classes", "vehicle_classes.conf"}},
        {CONF, {"classify", "-", "3.0", "1.3"}, {"classify", "vehicle_classes.conf", "3.0", "1.3"}},
    };
    for (const char* through : {"pipe", "file"}) {
        for (const Case& c : cases) {
            ToolLimits in, named_in;
            in.working_directory = named_in.working_directory = EXAMPLES;
            if (std::string(through) == "pipe")
                in.input_text = read_text(c.input);
            else
                in.input_file = c.input;
            ToolRun dashed = run_with(c.dashed, in);
            ToolRun named = run_with(c.named, named_in);
            EXPECT_EQ(dashed.status, named.status) << through << " " << text(c.dashed) << dashed.err;
            EXPECT_EQ(dashed.err, named.err) << through << " " << text(c.dashed);
            std::string expected = named.out;
            if (c.named[0] == "info") expected.replace(6, 10, "-");  // the file as given
            // the source_file of every row of a table, as given
            for (const auto& [named_as, dashed_as] : {std::pair<std::string, std::string>{",sample.swd,", ",-,"},
                                                      {"\"source_file\":\"sample.swd\"", "\"source_file\":\"-\""}})
                for (size_t at; (at = expected.find(named_as)) != std::string::npos;)
                    expected.replace(at, named_as.size(), dashed_as);
            EXPECT_TRUE(dashed.out == expected) << through << " " << text(c.dashed) << dashed.out.substr(0, 200);
        }
    }
    // A pipe that holds no file: the message names the standard input; its copy leaves nothing.
    const std::string temporary = dir_ + "tmp";
    ASSERT_EQ(::mkdir(temporary.c_str(), 0700), 0);
    ToolLimits broken;
    broken.input_text = "<swd><site>";
    broken.environment = {{"TMPDIR", temporary}};
    ToolRun r = run_with({"export", "-"}, broken);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("Cannot read /dev/stdin", 0), 0u) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
    EXPECT_EQ(run({"diff", "-", "-"}).status, 2);
}
