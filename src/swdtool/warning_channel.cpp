#include "warning_channel.h"

#include "xml_text.h"

namespace wimdesk {

WarningChannel::WarningChannel()
{
    // The codec's channel hands its sink one message at a time.
    previous_ = set_diagnostic_sink([this](DiagnosticLevel, const std::string& message) {
        auto [at, added] = seen_.try_emplace(message);
        if (added) order_.push_back(message);
        ++at->second.count;
        // The parallel reader's workers warn out of file order.
        const std::optional<size_t> vehicle = diagnostic_vehicle();
        if (vehicle && (!at->second.first || *vehicle < *at->second.first)) at->second.first = vehicle;
    });
}

WarningChannel::~WarningChannel()
{
    set_diagnostic_sink(previous_);
    print(stderr);
}

void WarningChannel::print(std::FILE* out)
{
    for (const std::string& message : order_) {
        const Seen& s = seen_[message];
        // A warning quotes the file it is about, whose texts are no commands for the terminal.
        // Printed piece by piece: this runs also when memory has run out.
        put_escaped_controls(message, [out](const char* piece, size_t size) { std::fwrite(piece, 1, size, out); });
        if (s.count == 1) {
            std::fputc('\n', out);
        } else if (s.first) {
            std::fprintf(out, " (%zu times, the first in vehicle %zu)\n", s.count, *s.first + 1);
        } else {
            std::fprintf(out, " (%zu times)\n", s.count);
        }
    }
    seen_.clear();
    order_.clear();
}

SilencedWarnings::SilencedWarnings() : previous_(set_diagnostic_sink([](DiagnosticLevel, const std::string&) {})) {}

SilencedWarnings::~SilencedWarnings() { set_diagnostic_sink(previous_); }

}  // namespace wimdesk
