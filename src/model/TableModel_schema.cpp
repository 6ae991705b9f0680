#include "TableModel.h"

#include <cmath>

#include "error.h"
#include "number_text.h"
#include "schematic.h"
#include "utilities.h"

namespace {

std::optional<std::string> axle_configuration(const wimdesk::SWD& doc, long long row)
{
    const auto code = doc.get_text(row, {"wim/axconfig", 0});
    if (const auto* text = std::get_if<std::string>(&code)) return *text;
    return std::nullopt;
}

// The numbers at "<list>[1]" to "<list>[count]"; throws when one is missing or unreadable.
std::vector<double> numbers(const wimdesk::SWD& doc, long long row, const std::string& list, long long count,
                            wimdesk::OpSet ops, const char* what)
{
    std::vector<double> values;
    for (long long i = 1; i <= count; ++i) {
        const auto value = doc.get_text(row, {list + "[" + std::to_string(i) + "]", ops});
        const auto* number = std::get_if<double>(&value);
        if (!number) throw wimdesk::Error(std::string(what) + " " + std::to_string(i) + " is missing or not a number");
        values.push_back(*number);
    }
    return values;
}

}  // namespace

QPixmap TableModel::schematic(long long row) const
{
    const wimdesk::SWD& doc = document();
    const auto naxles = doc.get_text(row, {"wim/naxles", 0});
    const auto* naxles_text = std::get_if<std::string>(&naxles);
    const auto n = naxles_text ? wimdesk::parse_integer(*naxles_text) : std::nullopt;
    if (!n) throw wimdesk::Error("The axle count is missing or not an integer");

    const auto weights = numbers(doc, row, "wim/acws/w", *n, wimdesk::OBJECTIFIED | wimdesk::CONVERTED, "Axle weight");
    // A count below one has no distances (and no weights, which the renderer refuses).
    const long long distance_count = *n > 0 ? *n - 1 : 0;
    const auto distances = numbers(doc, row, "wim/ads/d", distance_count, wimdesk::OBJECTIFIED, "Axle distance");
    const QImage image = wimdesk::generate_vehicle_schematic(distances, axle_configuration(doc, row), weights, "", "");
    return QPixmap::fromImage(image);
}

int TableModel::getHeadsize() const
{
    return guarded([&] {
        const double half_width = wimdesk::get_headsize(axle_configuration(document(), selected_row));
        return static_cast<int>(std::trunc(half_width));
    });
}

int TableModel::getWheelsize() const
{
    return guarded([&] { return wimdesk::get_wheelsize(axle_configuration(document(), selected_row)); });
}
