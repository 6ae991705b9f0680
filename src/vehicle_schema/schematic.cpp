#include "schematic.h"

#include "bitmap.h"
#include "body_layout.h"
#include "composition.h"
#include "error.h"
#include "scale_bar.h"

namespace wimdesk {

Composition compose_vehicle(const std::vector<double>& axle_distances, const std::optional<std::string>& axconfig,
                            const std::optional<std::vector<double>>& weights, const std::string& weight_units,
                            const std::string& length_units, const RenderResources& resources, bool labels)
{
    if (weights && weights->empty()) throw Error("No axle weights for the scale");
    VehicleLayout layout = make_vehicle(axle_distances, axconfig, resources.sprite_dir);
    if (layout.body.empty() && layout.wheels.empty()) throw Error("The vehicle has nothing to draw");

    // The width follows the last body piece (the last wheel without a body), not the furthest
    // extent: wheels beyond it are cut off.
    const auto& [last, last_at] = layout.body.empty() ? layout.wheels.back() : layout.body.back();
    const double width = round_even(last_at.x + last.width);
    const auto& [lowest, lowest_at] = layout.wheels.empty() ? layout.body.front() : layout.wheels.back();
    const double vehicle_height = round_even(lowest_at.y + lowest.height);
    const double scale_height = weights ? round_even(vehicle_height / 2) : 0;

    check_drawing_size(width, vehicle_height + scale_height);
    Bitmap canvas = filled_bitmap(width, vehicle_height + scale_height, QColor(0, 0, 0, 0));
    copy_onto(canvas.image, layout.body);
    copy_onto(canvas.image, layout.wheels);
    Composition made{canvas.image, int(vehicle_height), std::nullopt};
    if (weights) {
        const QSize strip_size(canvas.width, int(scale_height));
        made.scale = layout_vehicle_scale(*weights, axle_distances, strip_size.height(),
                                          get_headsize(axconfig, resources), weight_units, length_units);
        const QImage strip = labels ? paint_vehicle_scale(*made.scale, strip_size, resources.font_file)
                                    : paint_scale_lines(*made.scale, strip_size);
        copy_onto(made.canvas, strip, Point{0, vehicle_height});
    }
    return made;
}

QImage generate_vehicle_schematic(const std::vector<double>& axle_distances, const std::optional<std::string>& axconfig,
                                  const std::optional<std::vector<double>>& weights, const std::string& weight_units,
                                  const std::string& length_units, const RenderResources& resources)
{
    return compose_vehicle(axle_distances, axconfig, weights, weight_units, length_units, resources, true).canvas;
}

double get_headsize(const std::optional<std::string>& axconfig, const RenderResources& resources)
{
    // An unset or unknown code is measured with the heavy head.
    return get_head(get_type(axconfig), resources.sprite_dir).width / 2.0;
}

int get_wheelsize(const std::optional<std::string>& axconfig, const RenderResources& resources)
{
    return get_sprite(get_type(axconfig), TIRE, resources.sprite_dir).width;
}

}  // namespace wimdesk
