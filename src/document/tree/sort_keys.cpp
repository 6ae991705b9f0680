#include "sort_keys.h"

#include <algorithm>

#include "number_text.h"
#include "parallel.h"
#include "record_time.h"
#include "tag_path.h"
#include "task_control.h"
#include "utilities.h"

namespace wimdesk {

namespace {

constexpr size_t VEHICLES_PER_WORKER = 50'000;
constexpr size_t BLOCK = 4096;  // vehicles read between two looks at Cancel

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

// Offers read(i, text) the text at the tag path of every vehicle that has a non-empty one, on
// every core.
template <typename Read>
void read_texts(const SWD& doc, const std::string& tag_path, TaskControl* control, Read&& read)
{
    const ResolvedPath path(doc.doc, tag_path);
    const size_t n = doc.vehicles.size();
    for_each_part(n, worker_count(n, VEHICLES_PER_WORKER), [&](size_t, size_t begin, size_t end) {
        std::vector<std::optional<std::string_view>> texts(BLOCK);
        for (size_t first = begin; first < end; first += BLOCK) {
            const size_t count = std::min(BLOCK, end - first);
            check_cancel(control);
            path.texts(doc.vehicles.data() + first, count, texts.data());
            for (size_t k = 0; k < count; ++k)
                if (texts[k] && !texts[k]->empty()) read(first + k, *texts[k]);
            add_done(control, count);
        }
    });
}

// The converted value at the tag path of every vehicle, for conversions read no other way.
std::vector<FieldValue> key_values(const SWD& doc, const std::string& tag_path, TaskControl* control)
{
    const Conversion conversion = get_conversion_partial(tag_path, OBJECTIFIED);
    std::vector<FieldValue> values(doc.vehicles.size());
    read_texts(doc, tag_path, control,
               [&](size_t i, std::string_view text) { values[i] = conversion(std::string(text)); });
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
    // Read straight from the tree's text into the typed keys: no field value, no copy of a
    // number's text.
    const size_t n = doc.vehicles.size();
    switch (objectified_form(tag_path)) {
    case KeyForm::Real:
        kind_ = Kind::Real;
        present_.assign(n, 0);
        reals_.assign(n, 0.0);
        read_texts(doc, tag_path, control, [&](size_t i, std::string_view text) {
            if (auto x = parse_number(text)) reals_[i] = *x, present_[i] = 1;
        });
        return;
    case KeyForm::Integer:
        kind_ = Kind::Integer;
        present_.assign(n, 0);
        integers_.assign(n, 0);
        read_texts(doc, tag_path, control, [&](size_t i, std::string_view text) {
            if (auto x = parse_integer(text)) integers_[i] = *x, present_[i] = 1;
        });
        return;
    case KeyForm::Date:
        kind_ = Kind::Integer;
        present_.assign(n, 0);
        integers_.assign(n, 0);
        read_texts(doc, tag_path, control, [&](size_t i, std::string_view text) {
            if (auto t = parse_record_time(text)) integers_[i] = ordered(*t), present_[i] = 1;
        });
        return;
    case KeyForm::Text:
        kind_ = Kind::Text;
        present_.assign(n, 0);
        texts_.resize(n);
        read_texts(doc, tag_path, control, [&](size_t i, std::string_view text) {
            texts_[i] = text;
            present_[i] = 1;
        });
        return;
    case KeyForm::Other: break;
    }
    read_values(doc, tag_path, control);
}

void SortKeys::read_values(const SWD& doc, const std::string& tag_path, TaskControl* control)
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

namespace {

// A stable sort of items on several threads: sorted runs merged pairwise, each merge keeping the
// earlier run's element first among equals, so the whole stays stable.
template <typename Item, typename Less>
void stable_sort_in_runs(std::vector<Item>& items, Less less, TaskControl* control, size_t grain)
{
    const size_t parts = worker_count(items.size(), grain);
    std::vector<size_t> bounds(parts + 1);
    for (size_t k = 0; k <= parts; ++k) bounds[k] = items.size() * k / parts;
    auto at = [&](size_t k) { return items.begin() + std::ptrdiff_t(bounds[k]); };
    check_cancel(control);
    for_each_part(parts, parts, [&](size_t k, size_t, size_t) { std::stable_sort(at(k), at(k + 1), less); });
    for (size_t width = 1; width < parts; width *= 2) {
        check_cancel(control);
        const size_t merges = (parts + 2 * width - 1) / (2 * width);
        for_each_part(merges, merges, [&](size_t m, size_t, size_t) {
            const size_t lo = m * 2 * width, mid = std::min(lo + width, parts), hi = std::min(lo + 2 * width, parts);
            if (mid < hi) std::inplace_merge(at(lo), at(mid), at(hi), less);
        });
    }
}

// Missing keys apart in view order, the present ones sorted as (key, vehicle) pairs side by side
// in memory rather than through the vehicle index; missing first ascending, last descending:
// the order of the stable sort with key_less, in fewer cache misses.
template <typename KeyOf, typename Less>
void sort_present(std::vector<size_t>& view, const std::vector<unsigned char>& present, KeyOf key_of, bool descending,
                  Less key_less, TaskControl* control, size_t grain)
{
    std::vector<std::pair<decltype(key_of(size_t())), size_t>> items;
    items.reserve(view.size());
    std::vector<size_t> missing;
    for (size_t i : view)
        if (present[i])
            items.emplace_back(key_of(i), i);
        else
            missing.push_back(i);
    if (descending)
        stable_sort_in_runs(
            items, [&](const auto& a, const auto& b) { return key_less(b.first, a.first); }, control, grain);
    else
        stable_sort_in_runs(
            items, [&](const auto& a, const auto& b) { return key_less(a.first, b.first); }, control, grain);
    auto out = view.begin();
    if (!descending) out = std::copy(missing.begin(), missing.end(), out);
    for (const auto& item : items) *out++ = item.second;
    if (descending) std::copy(missing.begin(), missing.end(), out);
}

}  // namespace

void sort_by_keys(std::vector<size_t>& view, const SortKeys& keys, bool descending, TaskControl* control, size_t grain)
{
    const auto less = [](auto a, auto b) { return a < b; };
    switch (keys.kind_) {
    case SortKeys::Kind::Real:
        return sort_present(
            view, keys.present_, [&](size_t i) { return keys.reals_[i]; }, descending, less, control, grain);
    case SortKeys::Kind::Integer:
        return sort_present(
            view, keys.present_, [&](size_t i) { return keys.integers_[i]; }, descending, less, control, grain);
    case SortKeys::Kind::Text:
        // Texts stay where they are; the pairs point at them.
        return sort_present(
            view, keys.present_, [&](size_t i) { return &keys.texts_[i]; }, descending,
            [](const std::string* a, const std::string* b) { return *a < *b; }, control, grain);
    case SortKeys::Kind::Mixed: break;
    }
    if (descending)
        stable_sort_in_runs(
            view, [&](size_t a, size_t b) { return keys.less(b, a); }, control, grain);
    else
        stable_sort_in_runs(
            view, [&](size_t a, size_t b) { return keys.less(a, b); }, control, grain);
}

std::shared_ptr<const SortKeys> keys_of(const SWD& doc, const std::string& tag_path, TaskControl* control,
                                        SortKeySource* source)
{
    if (source) return source->keys(doc, tag_path, control);
    return std::make_shared<const SortKeys>(doc, tag_path, control);
}

}  // namespace wimdesk
