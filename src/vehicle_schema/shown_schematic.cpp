#include "shown_schematic.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bitmap.h"
#include "composition.h"
#include "error.h"

namespace wimdesk {

namespace {

// Each pixel becomes a zoom × zoom square of the same channel values.
QImage enlarged(const QImage& image, int zoom)
{
    if (zoom == 1) return image;
    QImage big(image.width() * zoom, image.height() * zoom, image.format());
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const quint32*>(image.constScanLine(y));
        auto* row = reinterpret_cast<quint32*>(big.scanLine(y * zoom));
        for (int x = 0; x < image.width(); ++x) std::fill_n(row + static_cast<ptrdiff_t>(x) * zoom, zoom, from[x]);
        for (int k = 1; k < zoom; ++k)
            std::memcpy(big.scanLine(y * zoom + k), row, static_cast<size_t>(big.bytesPerLine()));
    }
    return big;
}

struct Run {
    QGlyphRun glyphs;
    double width = 0;
};

Run glyph_run(const QRawFont& font, const std::string& text)
{
    const QVector<quint32> indexes = font.glyphIndexesForString(QString::fromStdString(text));
    QVector<QPointF> positions;
    QPointF pen(0, 0);
    for (const QPointF& advance : font.advancesForGlyphIndexes(indexes)) {
        positions.push_back(pen);
        pen += advance;
    }
    Run run;
    run.glyphs.setRawFont(font);
    run.glyphs.setGlyphIndexes(indexes);
    run.glyphs.setPositions(positions);
    run.width = pen.x();
    return run;
}

QRawFont load_font(const std::string& file, double pixels)
{
    QRawFont font(QString::fromStdString(file), pixels, QFont::PreferFullHinting);
    if (!font.isValid()) throw Error("Cannot load the font " + file);
    return font;
}

// The middle of a label, where the layout means it: its corner lies 2 pixels per character left.
double middle(const ScaleLabel& label) { return label.at.x + 2 * label_characters(label.text); }

// The largest text size (pixels) at which the labels of one row, at these middles (in pixels of
// the picture), keep a gap of most of a digit between them.
double fitting_size(const std::vector<const ScaleLabel*>& row, double middle_scale, const QRawFont& probe, double size)
{
    const double gap = 0.8 * probe.averageCharWidth() / probe.pixelSize();
    for (std::size_t i = 1; i < row.size(); ++i) {
        const double room = (middle(*row[i]) - middle(*row[i - 1])) * middle_scale;
        const double widths =
            (glyph_run(probe, row[i - 1]->text).width + glyph_run(probe, row[i]->text).width) / 2 / probe.pixelSize();
        if (widths > 0) size = std::min(size, room / (widths + gap));
    }
    return size;
}

void draw_labels(QImage& picture, const ScaleLayout& layout, int strip_top, int strip_height, int zoom,
                 const std::string& font_file)
{
    const double line = layout.line, r = layout.r;
    std::vector<const ScaleLabel*> weights, distances;
    for (const ScaleLabel& label : layout.labels) (label.at.y < line ? weights : distances).push_back(&label);
    const auto by_middle = [](const ScaleLabel* a, const ScaleLabel* b) { return middle(*a) < middle(*b); };
    std::stable_sort(weights.begin(), weights.end(), by_middle);
    std::stable_sort(distances.begin(), distances.end(), by_middle);

    // Digits as tall as the room: above the ticks down to where the layout ends a weight's box,
    // below the base line's ticks down to the strip's last pixel but one.
    const QRawFont probe = load_font(font_file, 100);
    const double cap_per_pixel = probe.capHeight() / probe.pixelSize();
    const double room = std::min(line - 1.5 * r - 1, strip_height - (line + r) - 2);
    double size = zoom * room / cap_per_pixel;
    size = fitting_size(weights, zoom, probe, size);
    size = fitting_size(distances, zoom, probe, size);
    size = std::floor(std::max(size, double(zoom * layout.font_size)));
    const QRawFont font = load_font(font_file, size);

    QPainter painter(&picture);
    painter.setPen(OPAQUE_BLACK);
    const double cap = font.capHeight();
    const double weight_base = strip_top + zoom * (line - 1.5 * r);
    const double distance_base = strip_top + zoom * (line + r + 1) + cap;
    for (const auto& [row, base] : {std::pair{&weights, weight_base}, std::pair{&distances, distance_base}})
        for (const ScaleLabel* label : *row) {
            const Run run = glyph_run(font, label->text);
            // whole pixels, so the hinted glyphs stay on the pixel grid
            painter.drawGlyphRun(QPointF(std::round(zoom * middle(*label) - run.width / 2), std::round(base)),
                                 run.glyphs);
        }
}

}  // namespace

QImage generate_shown_schematic(const std::vector<double>& axle_distances, const std::optional<std::string>& axconfig,
                                const std::optional<std::vector<double>>& weights, int zoom,
                                const std::string& weight_units, const std::string& length_units,
                                const RenderResources& resources)
{
    if (zoom < 1 || zoom > MAX_SHOWN_ZOOM)
        throw Error("A drawing is shown 1 to " + std::to_string(MAX_SHOWN_ZOOM) + " times its size, not " +
                    std::to_string(zoom));
    if (weights && !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Error("Drawing the scale's labels needs a running QGuiApplication");
    const Composition made =
        compose_vehicle(axle_distances, axconfig, weights, weight_units, length_units, resources, false);
    check_drawing_size(double(made.canvas.width()) * zoom, double(made.canvas.height()) * zoom);
    QImage picture = enlarged(made.canvas, zoom);
    if (made.scale)
        draw_labels(picture, *made.scale, zoom * made.vehicle_height, made.canvas.height() - made.vehicle_height, zoom,
                    resources.font_file);
    return picture;
}

}  // namespace wimdesk
