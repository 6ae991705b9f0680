#pragma once
// The marks of the table's rows, reached as TableModel.marks: a list whose row i is row i of the
// table's view, with what became of each vehicle (corrected, the cells that differ from the file
// as opened, divided, axles changed, equalised at opening) and its ticked findings ("Name:
// reason" each). Each change is announced for the rows it concerns; the table's sorts and
// filters are layout changes of this list, an open is a reset.
#include <QAbstractListModel>
#include <QModelIndexList>
#include <QVariantMap>

#include <cstdint>
#include <unordered_map>
#include <vector>

class TableModel;

class RowMarks : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { CorrectedRole = Qt::UserRole + 1, CellsRole, DividedRole, AxlesRole, EqualisedRole, FindingsRole };

    explicit RowMarks(TableModel& model);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The marks of a row as one map keyed by the role names; only findings for a row whose
    // corrections are not known, {} for a row that names no vehicle.
    Q_INVOKABLE QVariantMap get(int row) const;

private:
    friend class TableModel;
    friend class ModelChecks;
    // The marks of these rows may differ now; with findingsOnly, only their findings.
    void changed(int first, int last, bool findingsOnly);
    // As changed, for rows in any order: announced in runs of rows (one run from the first to
    // the last when they are scattered wide).
    void changed_rows(std::vector<int> rows, bool findingsOnly);
    QVariantMap marks_of(int row) const;
    void layout_about_to_change();
    void layout_changed();

    TableModel& model;
    // What the table's layout change started from: the document, and the vehicles of the
    // persistent indexes of this list.
    const void* document_before = nullptr;
    bool in_layout = false;
    QModelIndexList persistent_before;
    std::vector<std::uint64_t> vehicles_before;
    // The marks of rows read since their last change: a view reads each of them for every role
    // and every cell.
    mutable std::unordered_map<int, QVariantMap> read;
};
