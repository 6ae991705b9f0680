// Wrong arguments are failures like any other: exit status 1, the usage on standard error.
#include "tool_run.h"

namespace {

class SwdtoolUsage : public SwdtoolTest {};

}  // namespace

TEST_F(SwdtoolUsage, EverySubcommandRefusesWrongArgumentsWithStatusOne)
{
    std::string conf = write_file("vehicle_classes.conf", "[classes]\n");
    const std::vector<std::vector<std::string>> cases = {
        {"info"},
        {"info", "a.swd", "b.swd"},
        {"classes"},
        {"classes", conf, "--bogus"},
        {"classes", conf, "--subclasses", "--categories"},
        {"classes", conf, conf},
        {"classes", conf, "--categorise"},
        {"classify"},
        {"render"},
        {"render", "--distances"},
        {"convert", "in.swd"},
        {"convert", "in.swd", "out.swd", "--fast"},
        {"export"},
        {"export", "in.swd", "--format"},
        {"generate"},
        {"generate", "--vehicles", "3"},
        {"check"},
        {"check", "a.swd", "--only", "no-such-check"},
        {"check", "a.swd", "--format"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string command;
        for (const std::string& a : args) command += a + " ";
        ToolRun r = run(args);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.out, "") << command;
        EXPECT_NE(r.err.find("usage: swdtool "), std::string::npos) << command << ": " << r.err;
    }
}

// diff follows diff: 0 the same, 1 different, 2 trouble, wrong arguments included.
TEST_F(SwdtoolUsage, DiffRefusesWrongArgumentsWithStatusTwo)
{
    const std::vector<std::vector<std::string>> cases = {{"diff"},
                                                         {"diff", "a.swd"},
                                                         {"diff", "a.swd", "b.swd", "c.swd"},
                                                         {"diff", "a.swd", "b.swd", "--format", "csv"}};
    for (const std::vector<std::string>& args : cases) {
        ToolRun r = run(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: swdtool diff"), std::string::npos) << r.err;
    }
}
