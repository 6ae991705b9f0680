#pragma once
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace wimdesk {

// Frees what its owner no longer needs on threads of its own: a document of a million vehicles
// takes seconds to free, which a window must not wait for. The destructor waits for every
// freeing still running, so nothing outlives its owner.
class FreeLater {
public:
    FreeLater() = default;
    FreeLater(const FreeLater&) = delete;
    FreeLater& operator=(const FreeLater&) = delete;
    ~FreeLater() { wait(); }

    // Takes `thing` (a unique_ptr or anything whose destruction frees it) and frees it soon.
    // Without the memory or a thread for it, the thing is freed here and the failure thrown.
    template <typename T>
    void free(T thing)
    {
        prune();
        threads_.reserve(threads_.size() + 1);  // so that a running thread is never dropped
        auto done = std::make_shared<std::atomic<bool>>(false);
        // The thread holds the only reference to its thing, and only its thing and flag, so
        // that it may outlive this object when the process is left without freeing (abandon).
        threads_.push_back({std::thread([thing = std::move(thing), done]() mutable {
                                {
                                    const T gone = std::move(thing);
                                }
                                *done = true;
                            }),
                            done});
    }

    // Waits for every freeing to end.
    void wait()
    {
        for (auto& w : threads_)
            if (w.thread.joinable()) w.thread.join();
        threads_.clear();
    }

    // At the process's end: leaves what is still being freed to the operating system.
    void abandon()
    {
        for (auto& w : threads_)
            if (w.thread.joinable()) w.thread.detach();
        threads_.clear();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void prune()
    {
        auto end = std::remove_if(threads_.begin(), threads_.end(), [](Worker& w) {
            if (!*w.done) return false;
            w.thread.join();
            return true;
        });
        threads_.erase(end, threads_.end());
    }

    std::vector<Worker> threads_;
};

}  // namespace wimdesk
