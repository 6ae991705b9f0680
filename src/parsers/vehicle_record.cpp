#include "vehicle_record.h"

#include "number_text.h"

namespace wimdesk {

std::string Float::text() const { return g_text(value); }

VehicleRecord::VehicleRecord(std::initializer_list<Entry> entries)
{
    for (const Entry& e : entries) set(e.first, e.second);
}

namespace {

// Records read from ordinary files hold a few dozen keys, where a linear search beats any index;
// past this many a file's hostile vehicle would make each set cost as much as the record.
constexpr size_t LINEAR_SEARCH_LIMIT = 64;

}  // namespace

void VehicleRecord::index_when_large()
{
    if (entries_.size() <= LINEAR_SEARCH_LIMIT || !index_.empty()) return;
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

void VehicleRecord::set(std::string key, RecordValue value)
{
    if (!index_.empty()) {
        auto [at, added] = index_.try_emplace(key, entries_.size());
        if (!added) {
            entries_[at->second].second = std::move(value);
            return;
        }
        entries_.emplace_back(std::move(key), std::move(value));
        return;
    }
    for (Entry& e : entries_) {
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
    index_when_large();
}

void VehicleRecord::merge(VehicleRecord&& other)
{
    for (auto& [key, texts] : other.stored_) set_stored_texts(std::move(key), std::move(texts));
    other.stored_.clear();
    if (entries_.empty()) {
        index_ = std::move(other.index_);
        entries_ = other.take_entries();
        return;
    }
    for (Entry& e : other.take_entries()) set(std::move(e.first), std::move(e.second));
}

void VehicleRecord::set_stored_texts(std::string key, std::vector<std::string> texts)
{
    for (auto& held : stored_) {
        if (held.first == key) {
            held.second = std::move(texts);
            return;
        }
    }
    stored_.emplace_back(std::move(key), std::move(texts));
}

const std::vector<std::string>* VehicleRecord::stored_texts(std::string_view key) const
{
    for (const auto& held : stored_)
        if (held.first == key) return &held.second;
    return nullptr;
}

const RecordValue* VehicleRecord::find(std::string_view key) const
{
    if (!index_.empty()) {
        auto at = index_.find(std::string(key));
        return at == index_.end() ? nullptr : &entries_[at->second].second;
    }
    for (const Entry& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

}  // namespace wimdesk
