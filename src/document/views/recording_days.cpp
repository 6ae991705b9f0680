// The days a document covers.
#include "recording_days.h"

#include <set>
#include <tuple>

#include "parallel.h"
#include "tag_path.h"
#include "utilities.h"

namespace wimdesk {

namespace {

constexpr size_t GRAIN = 20'000;  // vehicles worth a thread of their own

using Day = std::tuple<int, int, int>;

}  // namespace

// Read on several threads: the time filter asks for the days whenever a document arrives.
std::vector<DateTime> recording_days(const SWD& doc)
{
    const Conversion objectified = get_conversion_partial("wim/ts", OBJECTIFIED);
    const size_t count = doc.vehicles.size();
    const size_t parts = worker_count(count, GRAIN);
    std::vector<std::set<Day>> found(parts);
    for_each_part(count, parts, [&](size_t part, size_t begin, size_t end) {
        std::set<Day>& days = found[part];
        for (size_t i = begin; i < end; ++i) {
            const auto text = find_text(doc.vehicles[i], "wim/ts");
            if (!text || text->empty()) continue;
            const FieldValue value = objectified(*text);
            if (is_none(value)) continue;
            const auto& time = std::get<DateTime>(value);
            days.emplace(time.year, time.month, time.day);
        }
    });
    std::set<Day> days;
    for (const auto& part : found) days.insert(part.begin(), part.end());
    std::vector<DateTime> midnights;
    for (const auto& [year, month, day] : days) {
        DateTime midnight;
        midnight.year = year;
        midnight.month = month;
        midnight.day = day;
        midnights.push_back(midnight);
    }
    return midnights;
}

std::vector<DateTime> RecordingDayCache::get(const SWD& doc)
{
    return kept_.get(doc.revision(), NoKey(), [&] { return recording_days(doc); });
}

}  // namespace wimdesk
