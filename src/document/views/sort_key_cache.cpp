// The sort keys a layer above the document keeps.
#include "sort_key_cache.h"

#include <algorithm>

#include "utilities.h"

namespace wimdesk {

std::shared_ptr<const SortKeys> SortKeyCache::keys(const SWD& doc, const std::string& tag_path, TaskControl* control)
{
    const std::uint64_t revision = doc.revision();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [path, at, keys] : kept_)
            if (path == tag_path && at == revision) return keys;
    }
    auto keys = std::make_shared<const SortKeys>(doc, tag_path, control);
    std::lock_guard<std::mutex> lock(mutex_);
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                               [&](const auto& k) { return std::get<1>(k) != revision || std::get<0>(k) == tag_path; }),
                kept_.end());
    kept_.emplace_back(tag_path, revision, keys);
    return keys;
}

void SortKeyCache::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    kept_.clear();
}

}  // namespace wimdesk
