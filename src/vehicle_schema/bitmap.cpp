#include "bitmap.h"

#include <QImageReader>
#include <QPainter>

#include <climits>
#include <cmath>

#include "error.h"
#include "number_text.h"

namespace wimdesk {

namespace {

const QImage::Format FORMAT = QImage::Format_RGBA8888;

std::string size_text(double width, double height) { return g_text(width) + " x " + g_text(height); }

// Whole pixels in full, as the user counts them ("450000", not "4.5e+05").
std::string pixels_text(double n)
{
    return std::isfinite(n) && std::fabs(n) < 1e15 ? std::to_string((long long)std::ceil(n)) : g_text(n);
}

}  // namespace

void check_drawing_size(double width, double height, bool at_least)
{
    const double bytes = width * height * 4;
    if (width <= MAX_DRAWING_SIDE && height <= MAX_DRAWING_SIDE && bytes <= MAX_DRAWING_BYTES) return;
    std::string size = pixels_text(width) + " x " + pixels_text(height) + " pixels";
    if (at_least)
        size = "at least " + (width > MAX_DRAWING_SIDE    ? pixels_text(width) + " pixels wide"
                              : height > MAX_DRAWING_SIDE ? pixels_text(height) + " pixels high"
                                                          : size);
    throw Error("The drawing would be " + size + "; at most 16384 pixels a side and 64 MiB of pixels can be drawn");
}

Bitmap filled_bitmap(double width, double height, const QColor& fill)
{
    if (!(width >= 0 && height >= 0))
        throw Error("A piece of the drawing would have a size below zero: " + size_text(width, height));
    // The drawing is at least as wide as any of its pieces.
    check_drawing_size(width, height, true);
    if (width > INT_MAX || height > INT_MAX)
        throw Error("Cannot make an image of " + size_text(width, height) + " pixels");
    Bitmap bitmap{int(width), int(height), QImage()};
    if (bitmap.width == 0 || bitmap.height == 0) return bitmap;
    bitmap.image = QImage(bitmap.width, bitmap.height, FORMAT);
    // QImage reports a failed allocation only by being null.
    if (bitmap.image.isNull()) throw Error("Cannot make an image of " + size_text(width, height) + " pixels");
    bitmap.image.fill(fill);
    return bitmap;
}

Bitmap read_sprite(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    QImage image = reader.read();
    if (image.isNull()) throw Error("Cannot read the sprite " + path + ": " + reader.errorString().toStdString());
    image = image.convertToFormat(FORMAT);
    return Bitmap{image.width(), image.height(), image};
}

void copy_onto(QImage& canvas, const QImage& image, Point at)
{
    if (image.isNull() || canvas.isNull()) return;
    double x = truncate(at.x), y = truncate(at.y);
    // Wholly outside: skip before the positions are made integers, which they may not fit.
    if (x >= canvas.width() || y >= canvas.height() || x + image.width() <= 0 || y + image.height() <= 0) return;
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(int(x), int(y)), image);
}

void copy_onto(QImage& canvas, const BitmapPointPairs& pairs)
{
    for (const auto& [bitmap, at] : pairs) copy_onto(canvas, bitmap.image, at);
}

}  // namespace wimdesk
