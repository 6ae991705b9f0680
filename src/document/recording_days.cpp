// The days a document covers.
#include "recording_days.h"

#include <set>
#include <tuple>

#include "utilities.h"

namespace wimdesk {

std::vector<DateTime> recording_days(const SWD& doc)
{
    std::set<std::tuple<int, int, int>> days;
    for (const auto& entry : doc.get_all_text({{"wim/ts", OBJECTIFIED}})) {
        const auto& time = std::get<DateTime>(entry.at(0));
        days.emplace(time.year, time.month, time.day);
    }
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

}  // namespace wimdesk
