#pragma once
// The table's columns as the scene reads them (reached as TableModel.columns): a list model with
// one row per column, what a column's name, unit and description are, and the checks of typed
// numbers and times, answered by the program's own readers so that the scene and the program
// agree on what a number is.
#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class TableModel;

class ModelColumns : public QAbstractListModel {
    Q_OBJECT
    // The columns the filter panel limits, in the order of its limits.
    Q_PROPERTY(QVariantList filterColumns READ filterColumns CONSTANT)

public:
    enum Role {
        HeaderRole = Qt::UserRole + 1,
        TagPathRole,
        WidthRole,
        UnitRole,
        EditableRole,
        NameRole,
        DescriptionRole
    };

    explicit ModelColumns(TableModel& model);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList filterColumns() const;

    // "GVW — gross vehicle weight, t": the column's quantity in full, with the unit its cells
    // show; "" for no column.
    Q_INVOKABLE QString description(int column) const;
    // "t", "m", "km/h": the unit the table shows the element's values in; "" for none.
    Q_INVOKABLE QString unitOf(const QString& tagPath) const;
    // The quantity in words, as the filter names it: "Gross weight"; "" for no column.
    Q_INVOKABLE QString name(int column) const;
    // The quantity's name with its unit or, for a time, its form: "Speed (km/h)".
    Q_INVOKABLE QString label(int column) const;

    // The reason a value typed into a cell is not physically plausible, "" when it is.
    Q_INVOKABLE QString plausibility(int row, int column, const QString& text) const;

    // What the program reads as a finite number, a whole number and a record time. No limit or
    // distance can be infinite or no number: inf and nan are refused here.
    Q_INVOKABLE bool isNumber(const QString& text) const;
    Q_INVOKABLE bool isInteger(const QString& text) const;
    Q_INVOKABLE bool isRecordTime(const QString& text) const;
    // The value of a typed number; NaN where isNumber refuses the text.
    Q_INVOKABLE double number(const QString& text) const;
    // A record time's year, month, day, hour, minute, second and microsecond; empty for a text
    // that is none.
    Q_INVOKABLE QVariantMap timeFields(const QString& text) const;
    // Why a filter limit of the kind ("time", "number", "integer" or "text") cannot be used, ""
    // when it can. text is the limit as the filter hands it over, trimmed; "" is no limit.
    Q_INVOKABLE QString limitProblem(const QString& kind, const QString& text) const;

private:
    const TableModel& model;
};
