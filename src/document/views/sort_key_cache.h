#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "sort_keys.h"

namespace wimdesk {

// The typed keys of the columns sorted so far, each read once and kept for the document's revision
// it was read at, by whoever sorts (the model); handed to the view operations as their source.
class SortKeyCache final : public SortKeySource {
public:
    SortKeyCache() = default;
    SortKeyCache(const SortKeyCache&) = delete;
    SortKeyCache& operator=(const SortKeyCache&) = delete;
    ~SortKeyCache() = default;

    // A cancelled read keeps nothing.
    std::shared_ptr<const SortKeys> keys(const SWD& doc, const std::string& tag_path, TaskControl* control) override;
    void clear();

private:
    std::mutex mutex_;
    std::vector<std::tuple<std::string, std::uint64_t, std::shared_ptr<const SortKeys>>> kept_;
};

}  // namespace wimdesk
