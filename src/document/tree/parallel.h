#pragma once
#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace wimdesk {

// How many workers a pass over `items` things is worth: one per core, none below `grain` things
// each, so small documents stay on the calling thread.
inline size_t worker_count(size_t items, size_t grain)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int usable = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    // The cores this process may run on (taskset, containers), not those of the machine.
    const size_t cores = std::max<size_t>(1, usable > 0 ? size_t(usable) : std::thread::hardware_concurrency());
    return std::max<size_t>(1, std::min(cores, items / std::max<size_t>(1, grain)));
}

// Runs work(part, begin, end) over `parts` contiguous slices of [0, items), the first (and any
// that gets no thread) on the calling thread; rethrows the first failure (in part order) after every worker has ended.
// The work only reads shared state, or writes what belongs to its own part.
template <typename Work>
void for_each_part(size_t items, size_t parts, Work&& work)
{
    parts = std::max<size_t>(1, std::min(parts, std::max<size_t>(1, items)));
    std::vector<std::exception_ptr> failures(parts);
    auto run = [&](size_t part) {
        try {
            work(part, items * part / parts, items * (part + 1) / parts);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    try {
        threads.reserve(parts - 1);
        for (size_t p = 1; p < parts; ++p) threads.emplace_back(run, p);
    } catch (...) {
        // No thread (or no memory for one): the parts that have none run here.
    }
    run(0);
    for (size_t p = threads.size() + 1; p < parts; ++p) run(p);
    for (auto& t : threads) t.join();
    for (auto& f : failures)
        if (f) std::rethrow_exception(f);
}

}  // namespace wimdesk
