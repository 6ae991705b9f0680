// The ranges of the chart axes.
#include "axis_domains.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

#include "chart_cache.h"
#include "error.h"
#include "utilities.h"

namespace wimdesk {

namespace {

double as_real(const FieldValue& value)
{
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* integer = std::get_if<long long>(&value)) return static_cast<double>(*integer);
    throw Error("Not a number");
}

}  // namespace

AxisDomains axis_domains(const SWD& doc)
{
    const auto entries =
        doc.get_all_text({{"wim/ts", CONVERTED}, {"wim/gvw", OBJECTIFIED | CONVERTED}, {"wim/T", OBJECTIFIED}});
    if (entries.empty()) throw Error("No vehicle has a time, a gross weight and a temperature");

    std::vector<long long> times;
    std::vector<double> weights, temperatures;
    for (const auto& entry : entries) {
        times.push_back(std::get<long long>(entry.at(0)));
        weights.push_back(as_real(entry.at(1)));
        temperatures.push_back(as_real(entry.at(2)));
    }
    std::optional<double> coldest;
    for (double t : temperatures)
        if (t > LOWEST_REAL_TEMPERATURE && (!coldest || t < *coldest)) coldest = t;
    if (!coldest) throw Error("No temperature above -270");

    const auto [first, last] = std::minmax_element(times.begin(), times.end());
    AxisDomains domains;
    domains.first_time = *first;
    domains.last_time = *last;
    domains.lowest_weight = 0.0;
    domains.highest_weight = std::ceil(*std::max_element(weights.begin(), weights.end())) + WEIGHT_HEADROOM;
    domains.lowest_temperature = std::floor(*coldest);
    domains.highest_temperature = std::ceil(*std::max_element(temperatures.begin(), temperatures.end()));
    return domains;
}

AxisDomains SWD::kept_axis_domains() const
{
    {
        std::lock_guard<std::mutex> lock(chart_cache->mutex);
        if (chart_cache->domains && chart_cache->domains_revision == revision_) return *chart_cache->domains;
    }
    const std::uint64_t read_at = revision_;
    const AxisDomains domains = axis_domains(*this);
    std::lock_guard<std::mutex> lock(chart_cache->mutex);
    chart_cache->domains = domains;
    chart_cache->domains_revision = read_at;
    return domains;
}

}  // namespace wimdesk
