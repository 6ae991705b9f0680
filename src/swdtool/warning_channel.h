#pragma once
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "codec_diagnostics.h"

namespace wimdesk {

// swdtool's end of the codec's warnings while it lives: each distinct warning is printed once,
// with how often it came and the first vehicle it came from, instead of once per vehicle.
class WarningChannel {
public:
    WarningChannel();
    ~WarningChannel();
    WarningChannel(const WarningChannel&) = delete;
    WarningChannel& operator=(const WarningChannel&) = delete;

    // Prints what came so far, in the order each warning first came, and forgets it.
    void print(std::FILE* out);

private:
    struct Seen {
        size_t count = 0;
        std::optional<size_t> first;  // 0-based vehicle
    };
    std::map<std::string, Seen> seen_;
    std::vector<std::string> order_;
    DiagnosticSink previous_;
};

// While it lives, the codec's warnings go nowhere (-q, or warnings already heard).
class SilencedWarnings {
public:
    SilencedWarnings();
    ~SilencedWarnings();
    SilencedWarnings(const SilencedWarnings&) = delete;
    SilencedWarnings& operator=(const SilencedWarnings&) = delete;

private:
    DiagnosticSink previous_;
};

}  // namespace wimdesk
