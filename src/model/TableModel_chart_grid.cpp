// Chart data binned to a grid, and the way between view rows and vehicle identities.
#include <QVariantMap>

#include <cmath>

#include "TableModel.h"
#include "chart_points.h"
#include "utilities.h"

QVariantMap TableModel::chartGrid(const QString& keyX, const QString& keyY, const QString& lane, double xMin,
                                  double xMax, double yMin, double yMax, int columns, int rows) const
{
    return guarded([&] {
        const auto request = chart_request(keyX, keyY, lane, xMin, xMax, yMin, yMax, columns, rows);
        return grid_map(*chart_cache.grid(document(), request));
    });
}

bool TableModel::chartDataKept(const QString& keyX, const QString& keyY) const
{
    if (!dataLoaded()) return false;
    return chart_cache.points_kept(document(), keyX.toStdString(), keyY.toStdString());
}

wimdesk::ChartRequest TableModel::chart_request(const QString& keyX, const QString& keyY, const QString& lane,
                                                double xMin, double xMax, double yMin, double yMax, int columns,
                                                int rows)
{
    wimdesk::ChartRequest request{
        keyX.toStdString(), keyY.toStdString(), std::nullopt, xMin, xMax, yMin, yMax, columns, rows};
    if (lane != QLatin1String(wimdesk::EVERY_LANE)) request.lane = lane.toStdString();
    return request;
}

QVariantMap TableModel::grid_map(const wimdesk::ChartGrid& grid)
{
    QVariantList counts, vehicles;
    counts.reserve(static_cast<int>(grid.counts.size()));
    vehicles.reserve(static_cast<int>(grid.vehicles.size()));
    for (auto c : grid.counts) counts.append(static_cast<qlonglong>(c));
    for (auto v : grid.vehicles) vehicles.append(static_cast<double>(v));
    return QVariantMap{{"xMin", grid.x_min}, {"xMax", grid.x_max},      {"yMin", grid.y_min},
                       {"yMax", grid.y_max}, {"columns", grid.columns}, {"rows", grid.rows},
                       {"counts", counts},   {"vehicles", vehicles},    {"total", static_cast<qlonglong>(grid.total)}};
}

int TableModel::rowOfVehicle(double id) const
{
    if (!dataLoaded()) return -1;
    return guarded([&] {
        if (!(id >= 1) || id != std::floor(id) || id > 9.0e15) return -1;
        const auto row = document().row_of_vehicle(static_cast<wimdesk::VehicleId>(id));
        return row ? static_cast<int>(*row) : -1;
    });
}

double TableModel::vehicleIdOfRow(int row) const
{
    return guarded([&] { return static_cast<double>(document().vehicle_id(row)); });
}
