#include "run_command.h"

#include <exception>
#include <new>
#include <optional>
#include <stdexcept>

#include "warning_channel.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

int failure_status = 1;

}  // namespace

void failures_exit_with(int status) { failure_status = status; }

std::string terminal_message(const std::string& message, const std::string& usage)
{
    const std::string tail = "\nusage: swdtool " + usage;
    if (!usage.empty() && message.size() > tail.size() &&
        message.compare(message.size() - tail.size(), tail.size(), tail) == 0)
        return escape_controls(std::string_view(message).substr(0, message.size() - tail.size())) + tail;
    return escape_controls(message);
}

int run_command(const std::string& name, const std::vector<std::string>& args, CommandFunction run, std::FILE* err,
                const std::string& usage)
{
    std::optional<WarningChannel> warnings;
    std::string failure;
    bool memory = false;
    failure_status = 1;
    try {
        warnings.emplace();
        const int status = run(args);
        // A full disk or a closed pipe took the last of it, or an earlier write that went unchecked.
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            throw std::runtime_error("Cannot write to standard output");
        return status;
    } catch (const std::bad_alloc&) {
        memory = true;
    } catch (const std::exception& e) {
        if (dynamic_cast<const UsageError*>(&e)) failure_status = 2;
        try {
            failure = terminal_message(e.what(), usage);
        } catch (const std::bad_alloc&) {
            memory = true;
        }
    }
    const char* shown = failure.c_str();
    if (memory) {
        shown = "swdtool: out of memory (the system refused more)";
        // What failed is gone by now, so this much memory is there again, most likely.
        try {
            std::string command = name;
            for (const std::string& a : args) command += " " + a;
            failure = std::string(shown) + " while running '" + escape_controls(command) + "'";
            shown = failure.c_str();
        } catch (const std::bad_alloc&) {}
    }
    if (warnings) warnings->print(err);  // before the failure, which ends the output
    std::fprintf(err, "%s\n", shown);
    return failure_status;
}

}  // namespace wimdesk
