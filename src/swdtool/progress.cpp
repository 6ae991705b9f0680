#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace wimdesk {

Progress::Progress(std::string verb, int wanted, bool quiet)
    : verb_(std::move(verb)), terminal_(::isatty(2) == 1), start_(std::chrono::steady_clock::now())
{
    asked_ = !quiet && wanted > 0;
    shown_ = !quiet && (wanted > 0 || (wanted == 0 && terminal_));
}

void Progress::update(size_t done, size_t total)
{
    if (!shown_) return;
    auto now = std::chrono::steady_clock::now();
    if ((!asked_ && now - start_ < std::chrono::milliseconds(500)) || now - last_ < std::chrono::milliseconds(200))
        return;
    last_ = now;
    printed_ = true;
    const char* start = terminal_ ? "\r" : "";
    const char* end = terminal_ ? "" : "\n";
    if (total)
        std::fprintf(stderr, "%s%s %zu of %zu vehicles...%s", start, verb_.c_str(), done, total, end);
    else
        std::fprintf(stderr, "%s%s %zu vehicles...%s", start, verb_.c_str(), done, end);
}

void Progress::finish(size_t done)
{
    if (printed_ || asked_) std::fprintf(stderr, "%s%s %zu vehicles\n", terminal_ ? "\r" : "", verb_.c_str(), done);
}

}  // namespace wimdesk
