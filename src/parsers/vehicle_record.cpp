#include "vehicle_record.h"

#include "number_text.h"

namespace wimdesk {

std::string Float::text() const { return g_text(value); }

VehicleRecord::VehicleRecord(std::initializer_list<Entry> entries)
{
    for (const Entry& e : entries) set(e.first, e.second);
}

void VehicleRecord::set(std::string key, RecordValue value)
{
    // Records hold a few dozen keys: a linear search beats any index here.
    for (Entry& e : entries_) {
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

void VehicleRecord::merge(VehicleRecord&& other)
{
    if (entries_.empty()) {
        entries_ = std::move(other.entries_);
        return;
    }
    for (Entry& e : other.entries_) set(std::move(e.first), std::move(e.second));
}

const RecordValue* VehicleRecord::find(std::string_view key) const
{
    for (const Entry& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

}  // namespace wimdesk
