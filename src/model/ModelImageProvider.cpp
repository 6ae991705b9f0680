#include "ModelImageProvider.h"

#include <algorithm>

#include "TableModel.h"
#include "chart_picture.h"
#include "shown_schematic.h"

// Images, not pixmaps: only an image provider's images can be made off the GUI thread.
ModelImageProvider::ModelImageProvider(TableModel& table_model)
    : QQuickImageProvider(QQuickImageProvider::Image), model(table_model)
{}

QImage ModelImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    if (id.startsWith(QLatin1String("chart/"))) {
        const auto picture = model.chart()->chart_picture(id);
        QImage image;
        if (picture && requestedSize.width() > 0 && requestedSize.height() > 0)
            image = paint_chart_picture(*picture, requestedSize);
        if (size) *size = image.size();
        return image;
    }
    // A row's schematic is asked for on the GUI thread (the drawing's Image is synchronous).
    if (id.startsWith(QLatin1String("shown/"))) {
        QImage image = shown_schematic(id);
        if (size) *size = image.size();
        return image;
    }
    return requestPixmap(id, size, requestedSize).toImage();
}

namespace {

// A row number or a zoom: a non-empty run of decimal digits; -1 for anything else.
int number_of(const QStringRef& id)
{
    const bool digits =
        !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    bool ok = false;
    const int number = digits ? id.toInt(&ok, 10) : -1;
    return ok ? number : -1;
}

}  // namespace

// shown/<zoom>/<row>: the row's drawing as the scene shows it, zoom times its size with its text
// drawn at that size (the bare row number keeps the drawing's own pixels).
QImage ModelImageProvider::shown_schematic(const QString& id) const
{
    const QVector<QStringRef> parts = id.splitRef(QLatin1Char('/'));
    if (parts.size() != 3) return {};
    const int zoom = number_of(parts[1]), row = number_of(parts[2]);
    if (zoom < 1 || zoom > wimdesk::MAX_SHOWN_ZOOM || row < 0) return {};
    return model.shown_schematic(row, zoom);
}

QPixmap ModelImageProvider::requestPixmap(const QString& id, QSize* size, const QSize&)
{
    const bool digits =
        !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    bool ok = false;
    const int row = digits ? id.toInt(&ok, 10) : -1;
    QPixmap pixmap;
    if (ok) {
        const QModelIndex cell = model.index(row, 0);
        if (cell.isValid()) pixmap = model.data(cell, TableModel::SchemaRole).value<QPixmap>();
    }
    if (size) *size = pixmap.size();
    return pixmap;
}
