#pragma once
#include <QColor>
#include <QImage>

#include <string>
#include <utility>
#include <vector>

#include "geometry.h"

namespace wimdesk {

// An RGBA image (8 bits per channel, not premultiplied) with its size. A side of 0 is a size a
// piece may have; QImage cannot hold it and is then null, so the size is kept beside it.
struct Bitmap {
    int width = 0;
    int height = 0;
    QImage image;
};

// Images with their top-left corners, in drawing order: later ones replace earlier ones.
using BitmapPointPairs = std::vector<std::pair<Bitmap, Point>>;

inline const QColor OPAQUE_BLACK{0, 0, 0, 255};
inline const QColor TRANSPARENT_WHITE{255, 255, 255, 0};

// The largest drawing the renderer makes: no side over 16,384 pixels and no more than 64 MiB of
// pixels. Distances from a file or the command line may ask for far more.
inline constexpr double MAX_DRAWING_SIDE = 16384;
inline constexpr double MAX_DRAWING_BYTES = 64.0 * 1024 * 1024;

// Throws "The drawing would be W x H pixels; ..." when a drawing of that size is past the
// limits; with at_least, for a piece of the drawing, "at least W pixels wide" (or high).
void check_drawing_size(double width, double height, bool at_least = false);

// width × height pixels of one colour. Sizes below zero, and sizes past the drawing limits, fail
// before anything is allocated.
Bitmap filled_bitmap(double width, double height, const QColor& fill);

// A sprite file, read afresh and converted to 8-bit RGBA.
Bitmap read_sprite(const std::string& path);

// Copies the image with its top-left corner at (T(x), T(y)); its pixels replace the canvas
// pixels, alpha included, and whatever falls outside the canvas is cut off.
void copy_onto(QImage& canvas, const QImage& image, Point at);
void copy_onto(QImage& canvas, const BitmapPointPairs& pairs);

}  // namespace wimdesk
