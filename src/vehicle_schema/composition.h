#pragma once
#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "scale_bar.h"
#include "schematic.h"

// The composition of a schematic, shared by the drawing at its own size and the one as shown.
namespace wimdesk {

struct Composition {
    QImage canvas;
    int vehicle_height = 0;            // the strip starts here
    std::optional<ScaleLayout> scale;  // when weights are given
};

// The vehicle and, with weights, its scale strip below it; with labels false the strip has its
// ticks and base line only. Throws Error as generate_vehicle_schematic does.
Composition compose_vehicle(const std::vector<double>& axle_distances, const std::optional<std::string>& axconfig,
                            const std::optional<std::vector<double>>& weights, const std::string& weight_units,
                            const std::string& length_units, const RenderResources& resources, bool labels);

}  // namespace wimdesk
