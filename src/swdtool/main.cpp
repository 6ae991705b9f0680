// swdtool: batch work on SWD files and catalogues.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app_folder.h"
#include "commands.h"
#include "document_load.h"
#include "run_command.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

struct Command {
    const char* usage;
    CommandFunction run;
};

std::map<std::string, Command>& registry()
{
    static std::map<std::string, Command> commands;
    return commands;
}

void print_usage(std::FILE* out)
{
    std::fprintf(out, "usage: swdtool COMMAND [ARGS]\n       swdtool COMMAND --help\n       swdtool --version\n\n"
                      "commands:\n");
    for (const auto& [name, command] : registry()) std::fprintf(out, "  %s\n", command.usage);
}

// What was printed on the standard output reached it; a full disk or closed pipe is a failure.
int printed(int status)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    std::fprintf(stderr, "Cannot write to standard output\n");
    return 1;
}

}  // namespace

bool register_command(const char* name, const char* usage, CommandFunction run)
{
    registry()[name] = Command{usage, run};
    return true;
}

}  // namespace wimdesk

int main(int argc, char** argv)
{
    using namespace wimdesk;
    prepare_document_parser();  // before any thread
    application_folder();       // fixed now, before an update can replace the executable
    if (argc < 2 || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) {
        print_usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : printed(0);
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("swdtool %s\n", WIMDESK_VERSION);
        return printed(0);
    }
    auto it = registry().find(argv[1]);
    if (it == registry().end()) {
        std::fprintf(stderr, "swdtool: unknown command '%s'\n\n", escape_controls(argv[1]).c_str());
        print_usage(stderr);
        return 2;
    }
    return run_command(argv[1], std::vector<std::string>(argv + 2, argv + argc), it->second.run, stderr,
                       it->second.usage);
}
