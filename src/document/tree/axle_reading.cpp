// A row's axles as the drawing and the axle tools read them.
#include "axle_reading.h"

#include "error.h"
#include "number_text.h"
#include "utilities.h"

namespace wimdesk {

namespace {

std::string item(const char* list, long long i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

long long axle_count(const SWD& doc, long long row, AxleRead mode)
{
    std::optional<long long> count;
    if (mode == AxleRead::Drawing) {
        const auto stored = doc.get_text(row, {"wim/naxles", 0});
        if (const auto* text = std::get_if<std::string>(&stored)) count = parse_integer(*text);
    } else {
        const auto value = doc.get_text(row, {"wim/naxles", OBJECTIFIED});
        if (const auto* integer = std::get_if<long long>(&value)) count = *integer;
    }
    if (!count) throw Error("The axle count is missing or not an integer");
    return *count;
}

// The numbers at "<list>[1]" to "<list>[count]"; with `what`, one missing throws naming it.
std::vector<std::optional<double>> numbers(const SWD& doc, long long row, const char* list, long long count, OpSet ops,
                                           const char* what)
{
    std::vector<std::optional<double>> values;
    for (long long i = 1; i <= count; ++i) {
        const auto value = doc.get_text(row, {item(list, i), ops});
        const auto* number = std::get_if<double>(&value);
        if (!number && what) throw Error(std::string(what) + " " + std::to_string(i) + " is missing or not a number");
        values.push_back(number ? std::optional<double>(*number) : std::nullopt);
    }
    return values;
}

}  // namespace

VehicleAxles read_axles(const SWD& doc, long long row, AxleRead mode)
{
    VehicleAxles axles;
    axles.count = axle_count(doc, row, mode);
    // A count below one has no distances (and no weights, which the renderer refuses).
    const long long distance_count = axles.count > 0 ? axles.count - 1 : 0;
    if (mode == AxleRead::Drawing) {
        axles.weights = numbers(doc, row, "wim/acws/w", axles.count, OBJECTIFIED | CONVERTED, "Axle weight");
        axles.distances = numbers(doc, row, "wim/ads/d", distance_count, OBJECTIFIED, "Axle distance");
    } else {
        axles.distances = numbers(doc, row, "wim/ads/d", distance_count, OBJECTIFIED, nullptr);
    }
    return axles;
}

std::vector<double> present_values(const std::vector<std::optional<double>>& values)
{
    std::vector<double> present;
    for (const auto& v : values)
        if (v) present.push_back(*v);
    return present;
}

double vehicle_length(const std::vector<std::optional<double>>& distances)
{
    double length = 0.0;
    for (const auto& d : distances) {
        if (!d) throw Error("An axle distance is missing or not a number");
        length += *d;
    }
    return length;
}

std::optional<std::string> axle_configuration(const SWD& doc, long long row)
{
    const auto code = doc.get_text(row, {"wim/axconfig", 0});
    if (const auto* text = std::get_if<std::string>(&code)) return *text;
    return std::nullopt;
}

}  // namespace wimdesk
