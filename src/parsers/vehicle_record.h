#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "record_time.h"

// The codec's flat form of one vehicle: an ordered map from keys such as wim_gvw to typed values.
namespace wimdesk {

// A decimal number that is written in the %g form; arithmetic on it yields a plain double.
struct Float {
    double value = 0;

    Float() = default;
    explicit Float(double v) : value(v) {}
    operator double() const { return value; }
    std::string text() const;  // %g

    friend bool operator==(Float a, Float b) { return a.value == b.value; }
    friend bool operator!=(Float a, Float b) { return !(a == b); }
};

using Text = std::optional<std::string>;  // text, or no value
using IntList = std::vector<long long>;
using FloatList = std::vector<Float>;
using DoubleList = std::vector<double>;

// wim/vol: the class's maximum gross weight and the excess over it, in kN.
struct OverloadPair {
    double max = 0;
    double over = 0;
    friend bool operator==(const OverloadPair& a, const OverloadPair& b) { return a.max == b.max && a.over == b.over; }
    friend bool operator!=(const OverloadPair& a, const OverloadPair& b) { return !(a == b); }
};

// One wim/aol/axgrp: the group's axles as text, its maximum weight and the excess.
struct GroupOverload {
    Text list;
    Float max;
    Float over;
    friend bool operator==(const GroupOverload& a, const GroupOverload& b)
    {
        return a.list == b.list && a.max == b.max && a.over == b.over;
    }
    friend bool operator!=(const GroupOverload& a, const GroupOverload& b) { return !(a == b); }
};
using GroupOverloads = std::vector<GroupOverload>;

// The XML of an element the reader doesn't know, with the text that followed it.
struct RawFragment {
    std::string xml;
    friend bool operator==(const RawFragment& a, const RawFragment& b) { return a.xml == b.xml; }
    friend bool operator!=(const RawFragment& a, const RawFragment& b) { return !(a == b); }
};

using RecordValue = std::variant<long long, Float, double, DateTime, Text, IntList, FloatList, DoubleList, OverloadPair,
                                 GroupOverloads, RawFragment>;

// Entries stand in the order in which their keys were first set; setting a key again replaces
// its value in place.
class VehicleRecord {
public:
    using Entry = std::pair<std::string, RecordValue>;
    using const_iterator = std::vector<Entry>::const_iterator;

    VehicleRecord() = default;
    VehicleRecord(std::initializer_list<Entry> entries);

    void set(std::string key, RecordValue value);
    // Every entry of other, in its order, as if set one by one.
    void merge(VehicleRecord&& other);

    // The entries, moved out; the record is left empty.
    std::vector<Entry> take_entries()
    {
        index_.clear();
        return std::exchange(entries_, {});
    }

    const RecordValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // The texts a number value was read from, as the file stores them (one per item of a list),
    // kept only when the reader was asked to; under the column name for vol and aol's max and
    // over (wim_vol_max). The value itself may have no exact text ("1234.5678" reads as a double).
    void set_stored_texts(std::string key, std::vector<std::string> texts);
    const std::vector<std::string>* stored_texts(std::string_view key) const;
    std::vector<std::pair<std::string, std::vector<std::string>>> take_stored_texts()
    {
        return std::exchange(stored_, {});
    }

    const std::vector<Entry>& entries() const { return entries_; }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    friend bool operator==(const VehicleRecord& a, const VehicleRecord& b) { return a.entries_ == b.entries_; }
    friend bool operator!=(const VehicleRecord& a, const VehicleRecord& b) { return !(a == b); }

private:
    void index_when_large();

    std::vector<Entry> entries_;
    std::vector<std::pair<std::string, std::vector<std::string>>> stored_;
    // Position of each key, kept once the record outgrows a linear search.
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace wimdesk
