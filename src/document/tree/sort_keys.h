#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "field_value.h"

namespace wimdesk {

class SWD;
struct TaskControl;

// The ordering keys of one tag path for every vehicle (index order), read once and kept typed:
// numbers, integers, date-times (as integers in the same order) or texts compare as such, and
// only a column whose values are of several kinds compares field values. Void (absent or
// unreadable) comes first, as key_less orders it.
class SortKeys {
public:
    SortKeys(const SWD& doc, const std::string& tag_path, TaskControl* control = nullptr);

    bool less(size_t a, size_t b) const
    {
        if (!present_[a] || !present_[b]) return !present_[a] && present_[b];
        switch (kind_) {
        case Kind::Real: return reals_[a] < reals_[b];
        case Kind::Integer: return integers_[a] < integers_[b];
        case Kind::Text: return texts_[a] < texts_[b];
        case Kind::Mixed: break;
        }
        return key_less(mixed_[a], mixed_[b]);
    }
    size_t size() const { return present_.size(); }

private:
    friend void sort_by_keys(std::vector<size_t>&, const SortKeys&, bool, TaskControl*, size_t);
    void read_values(const SWD& doc, const std::string& tag_path, TaskControl* control);

    enum class Kind { Real, Integer, Text, Mixed };
    Kind kind_ = Kind::Real;
    std::vector<unsigned char> present_;
    std::vector<double> reals_;
    std::vector<std::int64_t> integers_;
    std::vector<std::string> texts_;
    std::vector<FieldValue> mixed_;
};

// A stable sort of `view` by the keys (descending: the reversed comparison, equal keys keep
// their order), large views on several threads.
// `grain`: the fewest vehicles worth a thread of their own.
void sort_by_keys(std::vector<size_t>& view, const SortKeys& keys, bool descending, TaskControl* control = nullptr,
                  size_t grain = 50'000);

// Where the view operations take the keys of a column from when a layer above keeps them (for
// the revision it read them at); safe to ask from several threads while nothing writes the tree.
class SortKeySource {
public:
    virtual std::shared_ptr<const SortKeys> keys(const SWD& doc, const std::string& tag_path, TaskControl* control) = 0;

protected:
    ~SortKeySource() = default;
};

// The keys from `source`, or read afresh without one.
std::shared_ptr<const SortKeys> keys_of(const SWD& doc, const std::string& tag_path, TaskControl* control,
                                        SortKeySource* source);

}  // namespace wimdesk
