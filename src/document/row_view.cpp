// The row view: sorting by one tag path and filtering by limits.
#include <algorithm>
#include <utility>

#include "tag_path.h"
#include "utilities.h"

namespace wimdesk {

namespace {

std::optional<size_t> safe_get(const std::vector<size_t>& view, long long row)
{
    if (row < 0 || size_t(row) >= view.size()) return std::nullopt;
    return view[size_t(row)];
}

std::optional<long long> row_of(const std::vector<size_t>& view, std::optional<size_t> vehicle)
{
    if (!vehicle) return std::nullopt;
    auto it = std::find(view.begin(), view.end(), *vehicle);
    if (it == view.end()) return std::nullopt;
    return it - view.begin();
}

// Stable in both directions: equal keys keep their order, missing keys go last when descending.
void sort_view(std::vector<size_t>& view, const std::vector<FieldValue>& keys, bool descending)
{
    if (descending)
        std::stable_sort(view.begin(), view.end(), [&](size_t a, size_t b) { return key_less(keys[b], keys[a]); });
    else
        std::stable_sort(view.begin(), view.end(), [&](size_t a, size_t b) { return key_less(keys[a], keys[b]); });
}

struct LimitTest {
    std::string tag_path;
    Conversion conversion;
    std::optional<FieldValue> lower, upper;  // converted once; none inside when it can't be read
};

// A comparison that cannot be made (value or limit none) ends this tag path's test as a pass.
bool within(xmlNodePtr vehicle, const LimitTest& test)
{
    auto text = find_text(vehicle, test.tag_path);
    if (!text) return true;
    FieldValue value = test.conversion(*text);
    if (is_none(value)) return true;
    if (test.lower) {
        if (is_none(*test.lower)) return true;
        if (key_less(value, *test.lower)) return false;
    }
    if (test.upper) {
        if (is_none(*test.upper)) return true;
        if (key_less(*test.upper, value)) return false;
    }
    return true;
}

}  // namespace

long long SWD::sort_by_column(const std::string& tag_path, long long selectedRow)
{
    bool descending = sorted_column == tag_path && !reverse_sort;
    auto selected = safe_get(sorted_indices, selectedRow);
    std::vector<FieldValue> keys = ordering_keys(tag_path);
    sort_view(sorted_indices, keys, descending);
    reverse_sort = descending;
    sorted_column = tag_path;
    return row_of(sorted_indices, selected).value_or(0);
}

std::optional<long long> SWD::filter_by_column(const TagLimits& tag_paths_limits, long long selectedRow, bool reverse)
{
    auto selected = safe_get(sorted_indices, selectedRow);

    std::vector<LimitTest> tests;
    for (const auto& [tag_path, limits] : tag_paths_limits) {
        LimitTest test{tag_path, get_conversion_partial(tag_path, OBJECTIFIED), std::nullopt, std::nullopt};
        if (limits.first) test.lower = test.conversion(*limits.first);
        if (limits.second) test.upper = test.conversion(*limits.second);
        tests.push_back(std::move(test));
    }

    std::vector<size_t> view;
    for (size_t i = 0; i < vehicles.size(); ++i) {
        bool keep = std::all_of(tests.begin(), tests.end(), [&](const LimitTest& t) { return within(vehicles[i], t); });
        if (keep != reverse) view.push_back(i);
    }
    if (sorted_column) sort_view(view, ordering_keys(*sorted_column), reverse_sort);
    sorted_indices = std::move(view);
    return row_of(sorted_indices, selected);
}

ViewChange SWD::reorder_view(const std::function<long long(SWD&)>& reorder)
{
    ViewChange change;
    change.before = sorted_indices;
    try {
        change.selected_row = reorder(*this);
    } catch (...) {
        sorted_indices = change.before;  // a failed reordering leaves the view as it was
        throw;
    }
    change.after = std::exchange(sorted_indices, change.before);
    return change;
}

void SWD::show_view(ViewChange&& change) { sorted_indices = std::move(change.after); }

}  // namespace wimdesk
