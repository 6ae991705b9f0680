#include "warning_channel.h"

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
        if (s.count == 1) {
            std::fprintf(out, "%s\n", message.c_str());
        } else if (s.first) {
            std::fprintf(out, "%s (%zu times, the first in vehicle %zu)\n", message.c_str(), s.count, *s.first + 1);
        } else {
            std::fprintf(out, "%s (%zu times)\n", message.c_str(), s.count);
        }
    }
    seen_.clear();
    order_.clear();
}

}  // namespace wimdesk
