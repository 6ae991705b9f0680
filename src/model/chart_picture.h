#pragma once
// The marks and shades of a large chart as one picture, painted off the GUI thread: a chart
// library series per mark repaints every mark on every frame.
#include <QColor>
#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

#include "chart_grid.h"

struct ChartPicture {
    struct Marks {
        std::shared_ptr<const wimdesk::ChartGrid> grid;  // one mark at the middle of each non-empty cell
        QColor color;
    };
    std::vector<Marks> marks;                         // later sets over earlier ones
    std::shared_ptr<const wimdesk::ChartGrid> shade;  // darker where more vehicles share a cell; may be null
    QColor shade_color;
    double mark_size = 6;  // diameter in pixels
};

// The grids span the whole picture, row 0 at the bottom; transparent where nothing is.
QImage paint_chart_picture(const ChartPicture& picture, QSize size);
