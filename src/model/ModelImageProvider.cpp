#include "ModelImageProvider.h"

#include <algorithm>

#include "TableModel.h"

ModelImageProvider::ModelImageProvider(TableModel& table_model)
    : QQuickImageProvider(QQuickImageProvider::Pixmap), model(table_model)
{}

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
