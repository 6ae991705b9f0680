#pragma once
#include <QImage>
#include <QSize>

#include <optional>
#include <string>
#include <vector>

#include "geometry.h"
#include "schematic.h"

// The strip below a vehicle: a tick at every axle, the axle weights above a base line, the
// axle distances below it. Laid out first, then painted, so the placement can be checked alone.
namespace wimdesk {

struct ScaleLine {
    Point from;
    Point to;
};

struct ScaleLabel {
    std::string text;
    Point at;  // top-left corner
};

struct ScaleLayout {
    int line = 0;                    // y of the base line
    int r = 0;                       // half a tick's length
    int font_size = 0;               // pixels
    std::vector<ScaleLine> lines;    // ticks and the base line
    std::vector<ScaleLabel> labels;  // weights and distances
};

// left is where the first tick stands: the x of the first axle.
ScaleLayout layout_vehicle_scale(const std::vector<double>& weights, const std::vector<double>& axles, int height,
                                 double left, const std::string& weight_units, const std::string& length_units);

QImage paint_vehicle_scale(const ScaleLayout& layout, QSize px_size, const std::string& font_file);

// The strip with its ticks and base line only, for a picture that draws the labels itself.
QImage paint_scale_lines(const ScaleLayout& layout, QSize px_size);

// Characters, not bytes, of a UTF-8 label: the layout gives each character 4 pixels of width, so a
// label's middle lies 2 pixels per character right of its corner.
double label_characters(const std::string& text);

QImage generate_vehicle_scale(const std::vector<double>& weights, const std::vector<double>& axles, QSize px_size,
                              const std::optional<std::string>& axconfig, const std::string& weight_units,
                              const std::string& length_units, const RenderResources& resources = default_resources());

}  // namespace wimdesk
