#pragma once
#include <QAbstractTableModel>

// Placeholder until the table model lands.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& = QModelIndex()) const override { return 0; }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 24; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};
