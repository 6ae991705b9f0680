#include "command_line.h"

#include <cstdio>

#include "run_command.h"

namespace wimdesk {

namespace {

// Help as "usage: swdtool USAGE" and the options; the usage line is the one an error shows.
class UsageFormatter : public CLI::Formatter {
public:
    explicit UsageFormatter(std::string usage) : usage_(std::move(usage)) { column_width(32); }
    std::string make_usage(const CLI::App*, std::string) const override { return "usage: swdtool " + usage_ + "\n"; }

private:
    std::string usage_;
};

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return out;
}

}  // namespace

CommandLine::CommandLine(const std::string& name, const std::string& usage, const std::string& description)
    : name_(name), usage_(usage), app_(description, "swdtool " + name)
{
    app_.formatter(std::make_shared<UsageFormatter>(usage));
    app_.set_help_flag("-h,--help", "print this help and exit");
    app_.option_defaults()->always_capture_default(false);
}

CLI::Option* CommandLine::argument(const std::string& name, std::string& value, const std::string& help)
{
    return app_.add_option(name, value, help)->required()->type_name("");
}

CLI::Option* CommandLine::output(std::string& target, const std::string& help)
{
    return app_.add_option("-o,--output", target, help)->type_name("FILE");
}

CLI::Option* CommandLine::format(std::string& format, std::vector<std::string> names)
{
    format_ = &format;
    formats_ = std::move(names);
    return app_.add_option("--format", format, "the output format: " + joined(formats_) + " (default " + format + ")")
        ->type_name("FORMAT");
}

CLI::Option* CommandLine::quiet(bool& quiet)
{
    return app_.add_flag("-q,--quiet", quiet, "no warnings and no progress on standard error, only a failure");
}

CLI::Option* CommandLine::progress(int& progress)
{
    app_.add_flag_callback(
        "--no-progress", [&progress] { progress = -1; }, "no progress");
    return app_.add_flag_callback(
        "--progress", [&progress] { progress = 1; },
        "progress on standard error (default: on a terminal, when the work is long)");
}

bool CommandLine::parse(const std::vector<std::string>& args)
{
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 takes them
    try {
        app_.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app_.help().c_str(), stdout);
        return false;
    } catch (const CLI::ParseError& e) {
        refuse(e.what());
    }
    if (format_ && std::find(formats_.begin(), formats_.end(), *format_) == formats_.end())
        refuse("unknown format '" + *format_ + "' (" + joined(formats_) + ")");
    return true;
}

std::string CommandLine::usage_message(const std::string& problem) const
{
    return "swdtool " + name_ + ": " + problem + "\nusage: swdtool " + usage_;
}

void CommandLine::refuse(const std::string& problem) const { throw UsageError(usage_message(problem)); }

}  // namespace wimdesk
