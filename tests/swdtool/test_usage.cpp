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
