#include "chart_picture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// One mark drawn once and copied: painting tens of thousands of antialiased circles one by one
// costs ten times as much.
QImage mark_sprite(const QColor& color, double size)
{
    const int side = static_cast<int>(std::ceil(size)) + 2;
    QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF((side - size) / 2, (side - size) / 2, size, size));
    return sprite;
}

void paint_marks(QPainter& painter, const ChartPicture::Marks& marks, double size, QSize area)
{
    const wimdesk::ChartGrid& grid = *marks.grid;
    if (grid.columns < 1 || grid.rows < 1) return;
    const QImage sprite = mark_sprite(marks.color, size);
    const double half = sprite.width() / 2.0;
    const double w = double(area.width()) / grid.columns;
    const double h = double(area.height()) / grid.rows;
    for (size_t k = 0; k < grid.counts.size(); ++k) {
        if (grid.counts[k] == 0) continue;
        const double x = (double(k % size_t(grid.columns)) + 0.5) * w;
        const auto row = k / size_t(grid.columns);
        const double y = area.height() - (double(row) + 0.5) * h;
        // drawImage rounds a fractional place; the sprite's centre goes to the nearest pixel
        painter.drawImage(QPoint(int(std::floor(x - half + 0.5)), int(std::floor(y - half + 0.5))), sprite);
    }
}

// A few vehicles light, many dark, on a log scale; a cell of one vehicle is not shaded.
void paint_shades(QPainter& painter, const wimdesk::ChartGrid& grid, const QColor& color, QSize area)
{
    if (grid.columns < 1 || grid.rows < 1) return;
    const std::int64_t most = std::max<std::int64_t>(1, *std::max_element(grid.counts.begin(), grid.counts.end()));
    if (most < 2) return;
    const double scale = std::log(double(most));
    const double w = double(area.width()) / grid.columns;
    const double h = double(area.height()) / grid.rows;
    for (size_t k = 0; k < grid.counts.size(); ++k) {
        const std::int64_t n = grid.counts[k];
        if (n < 2) continue;
        QColor shade = color;
        shade.setAlphaF(std::min(1.0, 0.2 + 0.75 * std::log(double(n)) / scale));
        const double c = double(k % size_t(grid.columns));
        const auto row = k / size_t(grid.columns);
        const double r = double(row);
        painter.fillRect(QRectF(c * w, area.height() - (r + 1) * h, std::ceil(w), std::ceil(h)), shade);
    }
}

}  // namespace

QImage paint_chart_picture(const ChartPicture& picture, QSize size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const auto& marks : picture.marks)
        if (marks.grid) paint_marks(painter, marks, picture.mark_size, image.size());
    if (picture.shade && !picture.shade->counts.empty())
        paint_shades(painter, *picture.shade, picture.shade_color, image.size());
    return image;
}
