#include "RowMarks.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "TableModel.h"
#include "TableModel_corrections.h"
#include "marks.h"
#include "utilities.h"

namespace {

const char* const ROLE_NAMES[] = {"corrected", "cells", "divided", "axles", "equalised", "findings"};

// Scattered rows are announced one run each up to this many runs, then as one run.
constexpr size_t MAX_RUNS = 16;

// Marks kept for rows read; a view reads those in sight, a long scroll many more.
constexpr size_t MAX_READ = 2048;

}  // namespace

RowMarks::RowMarks(TableModel& model) : QAbstractListModel(&model), model(model)
{
    // Connected before the model's own handlers of these notices: the checks announce marks
    // when the rows are in place, which this list must know by then.
    connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(&model, &QAbstractItemModel::rowsInserted, this, [this] {
        read.clear();
        endInsertRows();
    });
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this, [this] {
        read.clear();
        endRemoveRows();
    });
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        read.clear();
        endResetModel();
    });
    connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, this, &RowMarks::layout_about_to_change);
    connect(&model, &QAbstractItemModel::layoutChanged, this, &RowMarks::layout_changed);
    // A row whose values changed is read again; its marks' notice comes with the correction.
    connect(&model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& first, const QModelIndex& last) {
        for (int r = first.row(); r <= last.row(); ++r) read.erase(r);
    });
}

void RowMarks::layout_about_to_change()
{
    // The document still shows the rows as they were.
    in_layout = true;
    document_before = model.datatable.get();
    emit layoutAboutToBeChanged();
    persistent_before = persistentIndexList();
    vehicles_before.clear();
    for (const QModelIndex& i : persistent_before)
        vehicles_before.push_back(model.datatable ? model.datatable->vehicle_id(i.row()) : 0);
}

void RowMarks::layout_changed()
{
    in_layout = false;
    read.clear();
    const bool other_document = model.datatable.get() != document_before;
    // Each persistent index follows its vehicle, or goes when the view hides it.
    std::unordered_map<wimdesk::VehicleId, int> row_of;
    if (!other_document)
        for (wimdesk::VehicleId id : vehicles_before)
            if (id) row_of.emplace(id, -1);
    if (!row_of.empty())
        for (long long r = 0, n = static_cast<long long>(model.datatable->length()); r < n; ++r) {
            auto it = row_of.find(model.datatable->vehicle_id(r));
            if (it != row_of.end()) it->second = static_cast<int>(r);
        }
    QModelIndexList after;
    for (wimdesk::VehicleId id : vehicles_before) {
        auto it = row_of.find(id);
        after << (it != row_of.end() && it->second >= 0 ? index(it->second) : QModelIndex());
    }
    changePersistentIndexList(persistent_before, after);
    persistent_before.clear();
    vehicles_before.clear();
    emit layoutChanged();
    if (other_document) {
        // Nothing of the list before stays.
        beginResetModel();
        endResetModel();
    }
}

int RowMarks::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : model.rowCount(); }

QHash<int, QByteArray> RowMarks::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int r = CorrectedRole; r <= FindingsRole; ++r) names.insert(r, ROLE_NAMES[r - CorrectedRole]);
    return names;
}

QVariant RowMarks::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role < CorrectedRole || role > FindingsRole) return {};
    return get(index.row()).value(QString::fromLatin1(ROLE_NAMES[role - CorrectedRole]));
}

QVariantMap RowMarks::get(int row) const
{
    if (!model.in_view(row)) return {};
    auto kept = read.find(row);
    if (kept != read.end()) return kept->second;
    if (read.size() >= MAX_READ) read.clear();
    return read.emplace(row, marks_of(row)).first->second;
}

QVariantMap RowMarks::marks_of(int row) const
{
    return model.guarded([&] {
        QVariantMap marks;
        const wimdesk::SWD& doc = model.document();
        const wimdesk::VehicleId id = doc.vehicle_id(row);
        if (id) marks.insert(QStringLiteral("findings"), model.finding_texts(id));
        if (!id || !model.safety) return marks;
        const auto m = wimdesk::vehicle_marks(doc, model.safety->corrections->history(), id, model.key_names);
        QVariantList cells;
        for (size_t c : m.cells) cells << static_cast<int>(c);
        marks.insert(QStringLiteral("corrected"), m.corrected());
        marks.insert(QStringLiteral("cells"), cells);
        marks.insert(QStringLiteral("divided"), m.divided);
        marks.insert(QStringLiteral("axles"), m.axles);
        marks.insert(QStringLiteral("equalised"), model.safety->equalised.count(id) != 0);
        return marks;
    });
}

void RowMarks::changed(int first, int last, bool findingsOnly)
{
    // Within the table's layout change the rows are about to be another list: its end
    // announces them all.
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    if (in_layout || first > last) return;
    if (last - first + 1 >= static_cast<int>(read.size()))
        read.clear();
    else
        for (int r = first; r <= last; ++r) read.erase(r);
    const QVector<int> roles = findingsOnly ? QVector<int>{FindingsRole} : QVector<int>{};
    emit dataChanged(index(first), index(last), roles);
}

void RowMarks::changed_rows(std::vector<int> rows, bool findingsOnly)
{
    if (rows.empty()) return;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::pair<int, int>> runs;
    for (int r : rows) {
        if (!runs.empty() && runs.back().second + 1 == r)
            runs.back().second = r;
        else
            runs.emplace_back(r, r);
    }
    if (runs.size() > MAX_RUNS) runs = {{runs.front().first, runs.back().second}};
    for (const auto& [first, last] : runs) changed(first, last, findingsOnly);
}
