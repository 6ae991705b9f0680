// The row view: sorting by one tag path and filtering by limits.
#include <algorithm>
#include <utility>

#include "parallel.h"
#include "sort_keys.h"
#include "tag_path.h"
#include "task_control.h"
#include "utilities.h"

namespace wimdesk {

namespace {

constexpr size_t VEHICLES_PER_WORKER = 50'000;
constexpr size_t BLOCK = 4096;  // vehicles read between two looks at Cancel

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

struct LimitTest {
    ResolvedPath path;
    Conversion conversion;
    std::optional<FieldValue> lower, upper;  // converted once; none inside when it can't be read
};

// A comparison that cannot be made (value or limit none) ends this tag path's test as a pass.
bool within(const std::optional<std::string_view>& text, const LimitTest& test)
{
    if (!text) return true;
    FieldValue value = test.conversion(std::string(*text));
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

// Whether each of count vehicles passes every test. The tests only read, so each reads the
// block's texts side by side (see ResolvedPath::texts) rather than stopping at the first failure.
void passes(const std::vector<LimitTest>& tests, const xmlNodePtr* vehicles, size_t count,
            std::optional<std::string_view>* texts, unsigned char* keep)
{
    std::fill(keep, keep + count, 1);
    for (const LimitTest& test : tests) {
        test.path.texts(vehicles, count, texts);
        for (size_t k = 0; k < count; ++k)
            if (keep[k] && !within(texts[k], test)) keep[k] = 0;
    }
}

}  // namespace

long long SWD::sort_by_column(const std::string& tag_path, long long selectedRow, SortKeySource* keys)
{
    return apply_view(plan_sort(tag_path, nullptr, keys), selectedRow).value_or(0);
}

std::optional<long long> SWD::filter_by_column(const TagLimits& tag_paths_limits, long long selectedRow, bool reverse,
                                               SortKeySource* keys)
{
    return apply_view(plan_filter(tag_paths_limits, reverse, nullptr, keys), selectedRow);
}

ViewPlan SWD::plan_sort(const std::string& tag_path, TaskControl* control, SortKeySource* keys) const
{
    ViewPlan plan{sorted_indices, tag_path, sorted_column == tag_path && !reverse_sort};
    if (control) control->total = vehicles.size();
    sort_by_keys(plan.view, *keys_of(*this, tag_path, control, keys), plan.reverse_sort, control);
    return plan;
}

ViewPlan SWD::plan_filter(const TagLimits& tag_paths_limits, bool reverse, TaskControl* control,
                          SortKeySource* keys) const
{
    std::vector<LimitTest> tests;
    for (const auto& [tag_path, limits] : tag_paths_limits) {
        LimitTest test{ResolvedPath(doc, tag_path), get_conversion_partial(tag_path, OBJECTIFIED), std::nullopt,
                       std::nullopt};
        if (limits.first) test.lower = test.conversion(*limits.first);
        if (limits.second) test.upper = test.conversion(*limits.second);
        tests.push_back(std::move(test));
    }

    if (control) control->total = vehicles.size();
    const size_t n = vehicles.size(), parts = worker_count(n, VEHICLES_PER_WORKER);
    std::vector<std::vector<size_t>> kept(parts);
    for_each_part(n, parts, [&](size_t part, size_t begin, size_t end) {
        std::vector<std::optional<std::string_view>> texts(BLOCK);
        std::vector<unsigned char> keep(BLOCK);
        for (size_t first = begin; first < end; first += BLOCK) {
            const size_t count = std::min(BLOCK, end - first);
            check_cancel(control);
            passes(tests, vehicles.data() + first, count, texts.data(), keep.data());
            for (size_t k = 0; k < count; ++k)
                if (bool(keep[k]) != reverse) kept[part].push_back(first + k);
            add_done(control, count);
        }
    });
    ViewPlan plan{{}, sorted_column, reverse_sort};
    for (const auto& k : kept) plan.view.insert(plan.view.end(), k.begin(), k.end());
    if (sorted_column) sort_by_keys(plan.view, *keys_of(*this, *sorted_column, control, keys), reverse_sort, control);
    return plan;
}

std::optional<long long> SWD::apply_view(ViewPlan plan, long long selectedRow)
{
    auto selected = safe_get(sorted_indices, selectedRow);
    sorted_indices = std::move(plan.view);
    sorted_column = std::move(plan.sorted_column);
    reverse_sort = plan.reverse_sort;
    return row_of(sorted_indices, selected);
}

ViewChange SWD::reorder_view(const std::function<long long(SWD&)>& reorder)
{
    ViewChange change;
    change.before = sorted_indices;
    try {
        change.selected_row = reorder(*this);
        change.after = change.before;  // the view shows the old order until show_view
    } catch (...) {
        sorted_indices.swap(change.before);  // a failed reordering leaves the view as it was
        throw;
    }
    change.after.swap(sorted_indices);
    return change;
}

void SWD::show_view(ViewChange&& change) { sorted_indices = std::move(change.after); }

}  // namespace wimdesk
