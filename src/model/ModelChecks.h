#pragma once
// The checks of the open document as the window uses them: reached as TableModel.checks, a list
// of the checks (id, name, count of vehicles found, included: ticked) that the checks panel
// shows, and what the operator does with the findings: a row's findings and the correction
// offered, stepping from finding to finding, and the view narrowed to the vehicles with one.
#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

class TableModel;

class ModelChecks : public QAbstractListModel {
    Q_OBJECT
    // Grows whenever findings, their counts or the ticked checks change.
    Q_PROPERTY(int findingsRevision READ findingsRevision NOTIFY findingsChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, CountRole, IncludedRole };

    explicit ModelChecks(TableModel& model);

    // One row per check, checks switched off in the settings file left out. Counts are 0 while
    // the findings are not known (findingsComplete). Included is set through setData too.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The check of a row of this list: {id, name, count, included}; {} outside it.
    Q_INVOKABLE QVariantMap get(int index) const;
    Q_INVOKABLE void setIncluded(const QString& id, bool included);
    // The findings of a row of the table: {check, name, reason, suggestion ("" for none), included}.
    Q_INVOKABLE QVariantList findings(int row) const;
    // The check id of the row's first ticked finding with a suggested correction, "" for none.
    Q_INVOKABLE QString suggestionOf(int row) const;
    Q_INVOKABLE bool applySuggestion(int row, const QString& checkId);
    // The next (previous) row in view order with a ticked finding, round the view; -1 for none.
    Q_INVOKABLE int nextFinding(int row, bool backwards) const;
    // The filter's limits as TableModel.filter takes them and, with onlyFindings, only the vehicles
    // with a ticked finding; returns the selected vehicle's new row (0 when it left the view).
    Q_INVOKABLE int filterWithFindings(const QVariantList& filters, bool reverse, bool onlyFindings);
    // Why the settings file could not be read, "" when it could.
    Q_INVOKABLE QString checksError() const;
    // The findings cover the whole document; false while its first check has not run to the end
    // (it runs, waits for another task, was cancelled, or could not start): the model's
    // checksInBackground() completes them.
    Q_INVOKABLE bool findingsComplete() const;
    int findingsRevision() const;

signals:
    void findingsChanged();

private:
    friend class TableModel;
    struct Check {
        QString id, name;
        int count = 0;
        bool included = true;
    };
    std::vector<Check> current() const;
    const std::vector<Check>& checks() const;
    // After findings, counts or ticks changed: the rows whose values differ are announced; a
    // list of other checks is made anew.
    void refresh();
    // The document goes: the list is read again when it is next asked for.
    void forget();

    TableModel& model;
    // As the views last saw it; none until they first ask (asking may start the checks).
    mutable std::optional<std::vector<Check>> shown;
};
