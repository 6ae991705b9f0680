#pragma once
#include <QImage>

#include <optional>
#include <string>
#include <vector>

namespace wimdesk {

// Where the renderer finds its sprites and its font.
struct RenderResources {
    std::string sprite_dir;  // holds CarHead.png, ...
    std::string font_file;   // arial.ttf
};

// Beside the executable: vehicle_schema/res/sprites and arial.ttf.
RenderResources default_resources();

// The side view of a vehicle, with a scale strip below it when weights are given. Throws Error.
QImage generate_vehicle_schematic(const std::vector<double>& axle_distances, const std::optional<std::string>& axconfig,
                                  const std::optional<std::vector<double>>& weights = std::nullopt,
                                  const std::string& weight_units = "kN", const std::string& length_units = "m",
                                  const RenderResources& resources = default_resources());

// Half the width of the head sprite of the code's type (the heavy head for no code).
double get_headsize(const std::optional<std::string>& axconfig, const RenderResources& resources = default_resources());

// The width of the wheel sprite of the code's type.
int get_wheelsize(const std::optional<std::string>& axconfig, const RenderResources& resources = default_resources());

}  // namespace wimdesk
