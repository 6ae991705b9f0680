#pragma once
#include <QQuickImageProvider>

class TableModel;

// Serves image://ModelImageProvider/<row>: the schematic of that row of the current view; and
// image://ModelImageProvider/chart/<n>: a chart picture of the model, painted at the requested
// size on whichever thread asks (an asynchronous Image: off the GUI thread).
class ModelImageProvider : public QQuickImageProvider {
public:
    explicit ModelImageProvider(TableModel& table_model);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
    // The drawing has its own size; requestedSize is ignored.
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

    TableModel& model;

private:
    QImage shown_schematic(const QString& id) const;
};
