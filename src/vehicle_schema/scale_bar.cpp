#include "scale_bar.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QRawFont>

#include <algorithm>

#include "bitmap.h"
#include "body_layout.h"
#include "error.h"
#include "number_text.h"

namespace wimdesk {

double label_characters(const std::string& text)
{
    // a unit such as "°C" counts as two
    return double(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

namespace {

std::string label_text(double value, const std::string& units) { return number_text(round2(value)) + units; }

// A whole-pixel coordinate for a horizontal or vertical line: ends far outside the strip are
// pulled in to just outside it, which leaves the visible part as it was.
int line_pixel(double v, int extent) { return int(truncate(std::clamp(v, -2.0, extent + 2.0))); }

void draw_label(QPainter& painter, const QRawFont& font, const ScaleLabel& label)
{
    QString text = QString::fromStdString(label.text);
    QVector<quint32> glyphs = font.glyphIndexesForString(text);
    QVector<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    QVector<QPointF> positions;
    QPointF pen(0, 0);
    for (const QPointF& advance : advances) {
        positions.push_back(pen);
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    // The label's box starts at its top-left corner; the glyphs stand on the font's baseline.
    painter.drawGlyphRun(QPointF(truncate(label.at.x), truncate(label.at.y) + font.ascent()), run);
}

}  // namespace

ScaleLayout layout_vehicle_scale(const std::vector<double>& weights, const std::vector<double>& axles, int height,
                                 double left, const std::string& weight_units, const std::string& length_units)
{
    require_numbers(weights, "Axle weight");
    require_numbers(axles, "Axle distance");
    if (weights.empty()) throw Error("No axle weights for the scale");

    ScaleLayout layout;
    layout.line = int(round_even(height / 2.0));
    layout.r = int(round_even(layout.line / 4.0));
    layout.font_size = int(round_even(2.0 * layout.r));
    const double line = layout.line, r = layout.r, fs = layout.font_size;

    auto tick = [&](double x) { layout.lines.push_back({Point{x, line - r}, Point{x, line + r}}); };
    auto weight_label = [&](double w, double x) {
        std::string text = label_text(w, weight_units);
        layout.labels.push_back({text, Point{x - 2 * label_characters(text), line - 1.5 * r - fs}});
    };

    double x = left;
    const std::size_t pairs = std::min(weights.size(), axles.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        double width = round_even(PIXEL_PER_METER * axles[i]);
        tick(x);
        weight_label(weights[i], x);
        x += width;
        std::string text = label_text(axles[i], length_units);
        layout.labels.push_back({text, Point{x - round_even(width / 2) - 2 * label_characters(text), line + r}});
    }
    weight_label(weights.back(), x);
    layout.lines.push_back({Point{left, line}, Point{x, line}});
    tick(x);
    return layout;
}

QImage paint_scale_lines(const ScaleLayout& layout, QSize px_size)
{
    Bitmap strip = filled_bitmap(px_size.width(), px_size.height(), QColor(0, 0, 0, 0));
    if (strip.image.isNull()) return strip.image;
    QPainter painter(&strip.image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(OPAQUE_BLACK, 1));
    const int w = px_size.width(), h = px_size.height();
    for (const ScaleLine& l : layout.lines)
        painter.drawLine(QPoint(line_pixel(l.from.x, w), line_pixel(l.from.y, h)),
                         QPoint(line_pixel(l.to.x, w), line_pixel(l.to.y, h)));
    return strip.image;
}

QImage paint_vehicle_scale(const ScaleLayout& layout, QSize px_size, const std::string& font_file)
{
    // Without a QGuiApplication, Qt has no font database and would crash here.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Error("Drawing the scale's labels needs a running QGuiApplication");
    QRawFont font(QString::fromStdString(font_file), layout.font_size);
    if (!font.isValid()) throw Error("Cannot load the font " + font_file);

    QImage strip = paint_scale_lines(layout, px_size);
    if (strip.isNull()) return strip;
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(OPAQUE_BLACK, 1));
    for (const ScaleLabel& label : layout.labels) draw_label(painter, font, label);
    return strip;
}

QImage generate_vehicle_scale(const std::vector<double>& weights, const std::vector<double>& axles, QSize px_size,
                              const std::optional<std::string>& axconfig, const std::string& weight_units,
                              const std::string& length_units, const RenderResources& resources)
{
    ScaleLayout layout = layout_vehicle_scale(weights, axles, px_size.height(), get_headsize(axconfig, resources),
                                              weight_units, length_units);
    return paint_vehicle_scale(layout, px_size, resources.font_file);
}

}  // namespace wimdesk
