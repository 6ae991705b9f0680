#pragma once
// A value read from a document, kept by a layer above it for the revision it was read at and the
// key it was read with (the settings, say): fresh while the document stays at that revision. The
// read runs outside the lock, so a long read holds up no one: workers and the GUI thread may ask
// at once.
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

namespace wimdesk {

struct NoKey {
    friend bool operator==(NoKey, NoKey) { return true; }
};

template <typename T, typename Key = NoKey>
class Kept {
public:
    bool fresh(std::uint64_t revision, const Key& key = Key()) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return holds(revision, key);
    }

    // The kept value, if it is fresh.
    std::optional<T> find(std::uint64_t revision, const Key& key = Key()) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (holds(revision, key)) return value_;
        return std::nullopt;
    }

    // The kept value, or read() made at `revision` and kept.
    template <typename Read>
    T get(std::uint64_t revision, const Key& key, Read&& read)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (holds(revision, key)) return *value_;
        }
        T value = std::forward<Read>(read)();
        keep(revision, key, value);
        return value;
    }

    // What a task read at `revision`, kept once the task's result is taken.
    void keep(std::uint64_t revision, const Key& key, T value)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        value_ = std::move(value);
        key_ = key;
        revision_ = revision;
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        value_.reset();
    }

private:
    bool holds(std::uint64_t revision, const Key& key) const { return value_ && revision_ == revision && key_ == key; }

    mutable std::mutex mutex_;
    std::optional<T> value_;
    Key key_{};
    std::uint64_t revision_ = 0;
};

}  // namespace wimdesk
