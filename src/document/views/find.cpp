#include "find.h"

#include <algorithm>
#include <cctype>

#include "parallel.h"
#include "tag_path.h"
#include "task_control.h"
#include "utilities.h"

namespace wimdesk {

namespace {

constexpr size_t GRAIN = 20'000;  // rows worth a thread of their own
constexpr size_t SLICE = 4'096;   // rows between two looks at Cancel

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// ASCII folding only: plates and notes are compared as the operator typed them, byte for byte
// beyond that. No copy of the text: a find reads three texts of every vehicle.
bool holds(const std::optional<std::string>& text, const std::string& folded_needle)
{
    if (!text) return false;
    return std::search(text->begin(), text->end(), folded_needle.begin(), folded_needle.end(),
                       [](char a, char b) { return folded(a) == b; }) != text->end();
}

bool matches(xmlNodePtr vehicle, const std::string& needle, const std::string& wanted)
{
    if (!vehicle) return false;
    const auto time = find_text(vehicle, "wim/ts");
    if (time && time->compare(0, needle.size(), needle) == 0) return true;
    return holds(find_text(vehicle, "anpr/lp"), wanted) || holds(find_text(vehicle, "other/pb/note"), wanted);
}

}  // namespace

std::vector<long long> find_rows(const SWD& swd, const std::string& needle, TaskControl* control)
{
    if (needle.empty()) return {};
    std::string wanted = needle;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), folded);
    const size_t count = swd.length();
    const size_t parts = worker_count(count, GRAIN);
    std::vector<std::vector<long long>> found(parts);
    for_each_part(count, parts, [&](size_t part, size_t begin, size_t end) {
        for (size_t slice = begin; slice < end; slice += SLICE) {
            check_cancel(control);
            const size_t last = std::min(end, slice + SLICE);
            for (size_t row = slice; row < last; ++row) {
                const auto r = static_cast<long long>(row);
                if (matches(swd.vehicle_at(r), needle, wanted)) found[part].push_back(r);
            }
            add_done(control, last - slice);
        }
    });
    std::vector<long long> rows;
    for (const auto& part : found) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

}  // namespace wimdesk
