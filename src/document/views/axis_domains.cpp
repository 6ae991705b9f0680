// The ranges of the chart axes.
#include "axis_domains.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "error.h"
#include "parallel.h"
#include "tag_path.h"
#include "task_control.h"
#include "utilities.h"

namespace wimdesk {

namespace {

constexpr size_t GRAIN = 20'000;  // vehicles worth a thread of their own
constexpr size_t CANCEL_EVERY = 4096;

double as_real(const FieldValue& value)
{
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* integer = std::get_if<long long>(&value)) return static_cast<double>(*integer);
    throw Error("Not a number");
}

// The extremes of one contiguous part of the vehicles that have all three values.
struct Extremes {
    bool any = false;
    long long first_time = 0, last_time = 0;
    double heaviest = 0, warmest = 0;
    std::optional<double> coldest;  // of the real temperatures

    void add(long long time, double weight, double temperature)
    {
        first_time = any ? std::min(first_time, time) : time;
        last_time = any ? std::max(last_time, time) : time;
        heaviest = any ? std::max(heaviest, weight) : weight;
        warmest = any ? std::max(warmest, temperature) : temperature;
        any = true;
        if (temperature > LOWEST_REAL_TEMPERATURE && (!coldest || temperature < *coldest)) coldest = temperature;
    }
    void add(const Extremes& other)
    {
        if (!other.any) return;
        first_time = any ? std::min(first_time, other.first_time) : other.first_time;
        last_time = any ? std::max(last_time, other.last_time) : other.last_time;
        heaviest = any ? std::max(heaviest, other.heaviest) : other.heaviest;
        warmest = any ? std::max(warmest, other.warmest) : other.warmest;
        any = true;
        if (other.coldest && (!coldest || *other.coldest < *coldest)) coldest = other.coldest;
    }
};

FieldValue value_at(xmlNodePtr vehicle, const char* tag_path, const Conversion& conversion)
{
    const auto text = find_text(vehicle, tag_path);
    if (!text || text->empty()) return {};
    return conversion(*text);
}

}  // namespace

// Read on several threads: a whole walk of a million vehicles holds whoever asks for a second.
AxisDomains axis_domains(const SWD& doc, const TaskControl* control)
{
    const Conversion time = get_conversion_partial("wim/ts", CONVERTED);
    const Conversion weight = get_conversion_partial("wim/gvw", OBJECTIFIED | CONVERTED);
    const Conversion temperature = get_conversion_partial("wim/T", OBJECTIFIED);
    const size_t count = doc.vehicles.size();
    const size_t parts = worker_count(count, GRAIN);
    std::vector<Extremes> found(parts);
    for_each_part(count, parts, [&](size_t part, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            if ((i - begin) % CANCEL_EVERY == 0) check_cancel(control);
            const xmlNodePtr vehicle = doc.vehicles[i];
            const FieldValue t = value_at(vehicle, "wim/ts", time);
            if (is_none(t)) continue;
            const FieldValue w = value_at(vehicle, "wim/gvw", weight);
            if (is_none(w)) continue;
            const FieldValue c = value_at(vehicle, "wim/T", temperature);
            if (is_none(c)) continue;
            found[part].add(std::get<long long>(t), as_real(w), as_real(c));
        }
    });
    check_cancel(control);
    Extremes all;
    for (const Extremes& e : found) all.add(e);
    if (!all.any) throw Error("No vehicle has a time, a gross weight and a temperature");
    if (!all.coldest) throw Error("No temperature above -270");

    AxisDomains domains;
    domains.first_time = all.first_time;
    domains.last_time = all.last_time;
    domains.lowest_weight = 0.0;
    domains.highest_weight = std::ceil(all.heaviest) + WEIGHT_HEADROOM;
    domains.lowest_temperature = std::floor(*all.coldest);
    domains.highest_temperature = std::ceil(all.warmest);
    return domains;
}

AxisDomains AxisDomainCache::get(const SWD& doc)
{
    return kept_.get(doc.revision(), NoKey(), [&] { return axis_domains(doc); });
}

AxisDomains AxisDomainCache::read(const SWD& doc, const TaskControl* control) const
{
    if (auto kept = kept_.find(doc.revision())) return *kept;
    return axis_domains(doc, control);
}

}  // namespace wimdesk
