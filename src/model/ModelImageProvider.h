#pragma once
#include <QQuickImageProvider>

class TableModel;

// Serves image://ModelImageProvider/<row>: the schematic of that row of the current view.
class ModelImageProvider : public QQuickImageProvider {
public:
    explicit ModelImageProvider(TableModel& table_model);

    // The drawing has its own size; requestedSize is ignored.
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

    TableModel& model;
};
