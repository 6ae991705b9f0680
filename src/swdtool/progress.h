#pragma once
#include <chrono>
#include <cstddef>
#include <string>

namespace wimdesk {

// "\rconverted N vehicles..." on standard error, a few times a second. Undecided (`wanted` 0),
// only on a terminal and once the work takes a while; asked for (1), also into a file or pipe,
// one line each, and the count at the end in any case; refused (-1, or quiet), never.
class Progress {
public:
    Progress(std::string verb, int wanted, bool quiet = false);
    void update(size_t done, size_t total = 0);
    void finish(size_t done);

private:
    std::string verb_;
    bool shown_, asked_, terminal_;
    bool printed_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace wimdesk
