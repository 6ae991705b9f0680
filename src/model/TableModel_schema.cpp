#include "TableModel.h"

#include <cmath>

#include "axle_reading.h"
#include "body_layout.h"
#include "schematic.h"
#include "shown_schematic.h"
#include "utilities.h"

QPixmap TableModel::schematic(long long row) const
{
    const wimdesk::SWD& doc = document();
    const auto axles = wimdesk::read_axles(doc, row, wimdesk::AxleRead::Drawing);
    const QImage image = wimdesk::generate_vehicle_schematic(wimdesk::present_values(axles.distances),
                                                             wimdesk::axle_configuration(doc, row),
                                                             wimdesk::present_values(axles.weights), "", "");
    return QPixmap::fromImage(image);
}

QImage TableModel::shown_schematic(int row, int zoom) const
{
    return guarded([&] {
        const wimdesk::SWD& doc = document();
        if (!in_view(row)) return QImage();
        const auto axles = wimdesk::read_axles(doc, row, wimdesk::AxleRead::Drawing);
        return wimdesk::generate_shown_schematic(wimdesk::present_values(axles.distances),
                                                 wimdesk::axle_configuration(doc, row),
                                                 wimdesk::present_values(axles.weights), zoom);
    });
}

int TableModel::getHeadsize() const
{
    return guarded([&] {
        const double half_width = wimdesk::get_headsize(wimdesk::axle_configuration(document(), selected_row));
        return static_cast<int>(std::trunc(half_width));
    });
}

int TableModel::getWheelsize() const
{
    return guarded([&] { return wimdesk::get_wheelsize(wimdesk::axle_configuration(document(), selected_row)); });
}

int TableModel::pixelPerMeter() { return wimdesk::PIXEL_PER_METER; }
