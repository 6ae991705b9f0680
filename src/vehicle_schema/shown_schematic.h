#pragma once
#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "schematic.h"

namespace wimdesk {

// The largest enlargement of a drawing as shown.
inline constexpr int MAX_SHOWN_ZOOM = 8;

// The schematic as a window shows it, zoom times its own size: the drawing's own pixels enlarged
// (each a zoom × zoom square, so the sprites stay sharp) without the scale's labels, which are
// drawn once, at the enlarged size, in black over the places the scale's layout gives them: each
// weight centred over its tick, each distance under the middle of its span. The text fills the
// room above the ticks and below the base line, shrunk where neighbouring labels would touch, and
// is never smaller than the drawing's own. Throws Error as generate_vehicle_schematic does, and
// for a zoom outside 1 to MAX_SHOWN_ZOOM.
QImage generate_shown_schematic(const std::vector<double>& axle_distances, const std::optional<std::string>& axconfig,
                                const std::optional<std::vector<double>>& weights, int zoom,
                                const std::string& weight_units = "", const std::string& length_units = "",
                                const RenderResources& resources = default_resources());

}  // namespace wimdesk
