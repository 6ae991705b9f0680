#pragma once
// The command line of one subcommand: CLI11 with the conventions every subcommand shares.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace wimdesk {

class CommandLine {
public:
    // `usage` as registered ("check FILE [...]"), shown as "usage: swdtool USAGE".
    CommandLine(const std::string& name, const std::string& usage, const std::string& description);

    CLI::App& app() { return app_; }

    // A positional argument that must be there.
    CLI::Option* argument(const std::string& name, std::string& value, const std::string& help);
    // -o/--output FILE, "-" for the standard output.
    CLI::Option* output(std::string& target,
                        const std::string& help = "the output file (none or -: the standard output)");
    // --format NAME, one of `names`; checked by parse().
    CLI::Option* format(std::string& format, std::vector<std::string> names);
    // -q/--quiet: no warnings and no progress on standard error, only the failure.
    CLI::Option* quiet(bool& quiet);
    // --progress (1) / --no-progress (-1); undecided (0), progress is shown when standard error is a
    // terminal and the work takes a while.
    CLI::Option* progress(int& progress);

    // False after --help (the help went to the standard output); throws UsageError on wrong arguments.
    bool parse(const std::vector<std::string>& args);

    // "swdtool NAME: PROBLEM" and the usage, for a UsageError.
    std::string usage_message(const std::string& problem) const;
    [[noreturn]] void refuse(const std::string& problem) const;

private:
    std::string name_, usage_;
    CLI::App app_;
    std::string* format_ = nullptr;
    std::vector<std::string> formats_;
};

}  // namespace wimdesk
