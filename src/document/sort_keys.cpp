#include "sort_keys.h"

#include <algorithm>

#include "parallel.h"
#include "tag_path.h"
#include "task_control.h"
#include "utilities.h"

namespace wimdesk {

namespace {

constexpr size_t VEHICLES_PER_WORKER = 50'000;
constexpr size_t PROGRESS_STEP = 4096;

// In the order of DateTime's comparison: each field within its range, year first.
std::int64_t ordered(const DateTime& t)
{
    std::int64_t v = t.year;
    v = v * 13 + t.month;
    v = v * 32 + t.day;
    v = v * 25 + t.hour;
    v = v * 61 + t.minute;
    v = v * 62 + t.second;
    return v * 1'000'000 + t.microsecond;
}

// The converted value at the tag path of every vehicle, read on every core.
std::vector<FieldValue> key_values(const SWD& doc, const std::string& tag_path, TaskControl* control)
{
    const Conversion conversion = get_conversion_partial(tag_path, OBJECTIFIED);
    const size_t n = doc.vehicles.size();
    std::vector<FieldValue> values(n);
    for_each_part(n, worker_count(n, VEHICLES_PER_WORKER), [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            if ((i - begin) % PROGRESS_STEP == 0) {
                check_cancel(control);
                add_done(control, std::min(PROGRESS_STEP, end - i));
            }
            auto text = find_text(doc.vehicles[i], tag_path);
            if (text && !text->empty()) values[i] = conversion(*text);
        }
    });
    return values;
}

// The one alternative all present values hold; none when there is none or they differ.
std::optional<size_t> common_kind(const std::vector<FieldValue>& values, const std::vector<unsigned char>& present)
{
    std::optional<size_t> kind;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!present[i]) continue;
        if (!kind) kind = values[i].index();
        if (values[i].index() != *kind) return std::nullopt;
    }
    return kind;
}

// Whole numbers and times as integers in the same order.
std::vector<std::int64_t> integer_keys(const std::vector<FieldValue>& values, const std::vector<unsigned char>& present)
{
    std::vector<std::int64_t> keys(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (!present[i]) continue;
        if (const auto* t = std::get_if<DateTime>(&values[i]))
            keys[i] = ordered(*t);
        else
            keys[i] = std::get<long long>(values[i]);
    }
    return keys;
}

}  // namespace

SortKeys::SortKeys(const SWD& doc, const std::string& tag_path, TaskControl* control)
{
    std::vector<FieldValue> values = key_values(doc, tag_path, control);
    const size_t n = values.size();
    present_.resize(n);
    for (size_t i = 0; i < n; ++i) present_[i] = !is_none(values[i]) && !is_void(values[i]);
    const std::optional<size_t> kind = common_kind(values, present_);
    if (!kind) {
        kind_ = Kind::Mixed;
        mixed_ = std::move(values);
        return;
    }
    if (*kind == 4) {  // double
        kind_ = Kind::Real;
        reals_.resize(n);
        for (size_t i = 0; i < n; ++i)
            if (present_[i]) reals_[i] = std::get<double>(values[i]);
    } else if (*kind == 3 || *kind == 5) {  // long long, DateTime
        kind_ = Kind::Integer;
        integers_ = integer_keys(values, present_);
    } else {
        kind_ = Kind::Text;
        texts_.resize(n);
        for (size_t i = 0; i < n; ++i)
            if (present_[i]) texts_[i] = std::move(std::get<std::string>(values[i]));
    }
}

void sort_by_keys(std::vector<size_t>& view, const SortKeys& keys, bool descending, TaskControl* control, size_t grain)
{
    auto ascending = [&](size_t a, size_t b) { return keys.less(a, b); };
    auto reversed = [&](size_t a, size_t b) { return keys.less(b, a); };
    const size_t parts = worker_count(view.size(), grain);
    // Sorted runs merged pairwise: each merge keeps the earlier run's element first among equals,
    // so the whole stays stable.
    std::vector<size_t> bounds(parts + 1);
    for (size_t k = 0; k <= parts; ++k) bounds[k] = view.size() * k / parts;
    check_cancel(control);
    for_each_part(parts, parts, [&](size_t k, size_t, size_t) {
        auto first = view.begin() + std::ptrdiff_t(bounds[k]), last = view.begin() + std::ptrdiff_t(bounds[k + 1]);
        if (descending)
            std::stable_sort(first, last, reversed);
        else
            std::stable_sort(first, last, ascending);
    });
    for (size_t width = 1; width < parts; width *= 2) {
        check_cancel(control);
        const size_t merges = (parts + 2 * width - 1) / (2 * width);
        for_each_part(merges, merges, [&](size_t m, size_t, size_t) {
            const size_t lo = m * 2 * width, mid = std::min(lo + width, parts), hi = std::min(lo + 2 * width, parts);
            if (mid >= hi) return;
            auto at = [&](size_t k) { return view.begin() + std::ptrdiff_t(bounds[k]); };
            if (descending)
                std::inplace_merge(at(lo), at(mid), at(hi), reversed);
            else
                std::inplace_merge(at(lo), at(mid), at(hi), ascending);
        });
    }
}

}  // namespace wimdesk
