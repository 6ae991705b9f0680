#include "TableModel.h"

#include "axle_reading.h"
#include "error.h"
#include "utilities.h"

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole) return false;
    return changing([&] {
        wimdesk::SWD& doc = document();
        if (!index.isValid()) throw wimdesk::Error("No cell to edit");
        doc.edit_text(index.row(), key_path(index.column()), value.toString().toStdString(), true);
        announce_row(index.row());
        return true;
    });
}

QVariantList TableModel::getAxleDistances() const
{
    return guarded([&] {
        QVariantList result;
        for (const auto& d : wimdesk::read_axles(document(), selected_row, wimdesk::AxleRead::Tools).distances)
            result.append(d ? QVariant(*d) : QVariant());
        return result;
    });
}

double TableModel::getVehicleLength() const
{
    return guarded([&] {
        const auto axles = wimdesk::read_axles(document(), selected_row, wimdesk::AxleRead::Tools);
        return wimdesk::vehicle_length(axles.distances);
    });
}

void TableModel::deleteAxle(int axle)
{
    changing([&] {
        const long long row = selected_vehicle_row();
        document().delete_axle(row, axle);
        announce_row(row);
    });
}

void TableModel::splitAxle(int axle)
{
    changing([&] {
        const long long row = selected_vehicle_row();
        document().split_axle(row, axle);
        announce_row(row);
    });
}

void TableModel::addAxle(double distance)
{
    changing([&] {
        const long long row = selected_vehicle_row();
        document().add_axle(row, distance);
        announce_row(row);
    });
}

void TableModel::divideVehicle(double distance)
{
    changing([&] {
        const long long row = selected_vehicle_row();
        wimdesk::SWD& doc = document();
        // Learn the outcome first: a row insertion, once begun, cannot be taken back unseen.
        doc.check_divide_vehicle(row, distance);
        const int below = static_cast<int>(row) + 1;
        beginInsertRows(QModelIndex(), below, below);
        doc.divide_vehicle(row, distance);
        endInsertRows();
        announce_row(row);
    });
}
