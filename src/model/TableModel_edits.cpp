#include "TableModel.h"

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

std::vector<std::optional<double>> TableModel::selected_axle_distances() const
{
    const wimdesk::SWD& doc = document();
    const auto naxles = doc.get_text(selected_row, {"wim/naxles", wimdesk::OBJECTIFIED});
    const auto* n = std::get_if<long long>(&naxles);
    if (!n) throw wimdesk::Error("The axle count is missing or not an integer");
    std::vector<std::optional<double>> distances;
    for (long long d = 1; d < *n; ++d) {
        const auto value = doc.get_text(selected_row, {"wim/ads/d[" + std::to_string(d) + "]", wimdesk::OBJECTIFIED});
        if (const auto* metres = std::get_if<double>(&value))
            distances.emplace_back(*metres);
        else
            distances.emplace_back();
    }
    return distances;
}

QVariantList TableModel::getAxleDistances() const
{
    return guarded([&] {
        QVariantList result;
        for (const auto& d : selected_axle_distances()) result.append(d ? QVariant(*d) : QVariant());
        return result;
    });
}

double TableModel::getVehicleLength() const
{
    return guarded([&] {
        double length = 0.0;
        for (const auto& d : selected_axle_distances()) {
            if (!d) throw wimdesk::Error("An axle distance is missing or not a number");
            length += *d;
        }
        return length;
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
