// The way between view rows and vehicle identities.
#include <cmath>

#include "TableModel.h"
#include "utilities.h"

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
