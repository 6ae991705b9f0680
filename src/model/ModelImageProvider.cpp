#include "ModelImageProvider.h"

#include <algorithm>

#include "TableModel.h"
#include "chart_picture.h"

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
    return requestPixmap(id, size, requestedSize).toImage();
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
