// swdtool: batch work on SWD files and catalogues.
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "app_folder.h"
#include "commands.h"
#include "document_load.h"
#include "warning_channel.h"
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
    std::fprintf(out, "usage: swdtool COMMAND [ARGS]\n\ncommands:\n");
    for (const auto& [name, command] : registry()) std::fprintf(out, "  %s\n", command.usage);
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
        return argc < 2 ? 2 : 0;
    }
    auto it = registry().find(argv[1]);
    if (it == registry().end()) {
        std::fprintf(stderr, "swdtool: unknown command '%s'\n\n", argv[1]);
        print_usage(stderr);
        return 2;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    WarningChannel warnings;
    std::string failure;
    try {
        return it->second.run(args);
    } catch (const std::bad_alloc&) {
        std::string command = argv[1];
        for (const std::string& a : args) command += " " + a;
        failure = "swdtool: out of memory (the system refused more) while running '" + escape_controls(command) + "'";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    warnings.print(stderr);  // before the failure, which ends the output
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
}
