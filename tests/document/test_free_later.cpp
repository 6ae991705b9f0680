#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "free_later.h"

namespace wimdesk {
namespace {

// Records where and that it was freed; the gate, when given, holds the freeing until opened.
struct Marked {
    std::atomic<int>& freed;
    std::thread::id& where;
    std::shared_future<void> gate;
    ~Marked()
    {
        if (gate.valid()) gate.wait();
        where = std::this_thread::get_id();
        ++freed;
    }
};

TEST(FreeLater, FreesOffTheCallingThreadAndWaitsForEveryFreeing)
{
    std::atomic<int> freed{0};
    std::vector<std::thread::id> where(4);
    std::promise<void> open;
    {
        FreeLater later;
        later.free(std::unique_ptr<Marked>(new Marked{freed, where[0], open.get_future().share()}));
        for (size_t i = 1; i < where.size(); ++i) later.free(std::unique_ptr<Marked>(new Marked{freed, where[i], {}}));
        later.free(std::unique_ptr<Marked>());  // nothing to free
        EXPECT_LT(freed.load(), 4);             // the first waits at its gate
        open.set_value();
    }  // the end waits for all of them
    EXPECT_EQ(freed.load(), 4);
    for (const auto& id : where) EXPECT_NE(id, std::this_thread::get_id());

    FreeLater later;
    std::thread::id last;
    later.free(std::unique_ptr<Marked>(new Marked{freed, last, {}}));
    later.wait();
    EXPECT_EQ(freed.load(), 5);
}

}  // namespace
}  // namespace wimdesk
