#include "TableModel.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "error.h"
#include "filter_limits.h"
#include "utilities.h"

template <typename Reorder>
int TableModel::change_view(Reorder&& reorder)
{
    // Qt's views may look at the old order until layoutAboutToBeChanged has gone out, so the
    // document shows it until then. The selected row is written first, as the scene expects it
    // before the layout notices.
    wimdesk::SWD& doc = document();
    wimdesk::ViewChange change = doc.reorder_view(std::forward<Reorder>(reorder));
    setSelectedRow(static_cast<int>(change.selected_row));
    emit layoutAboutToBeChanged();
    move_persistent_indexes(change.before, change.after);
    doc.show_view(std::move(change));
    emit layoutChanged();
    return selected_row;
}

std::vector<std::string> TableModel::filter_texts(const QVariantList& filters)
{
    std::vector<std::string> texts;
    for (const QVariant& limit : filters) texts.push_back(limit.toString().toStdString());
    return texts;
}

void TableModel::move_persistent_indexes(const std::vector<size_t>& before, const std::vector<size_t>& after)
{
    // A persistent index follows its vehicle to its new row, or becomes invalid when the
    // vehicle has left the view. The new rows are made directly: the view may grow.
    const QModelIndexList old_indexes = persistentIndexList();
    if (old_indexes.isEmpty()) return;
    std::unordered_map<size_t, int> new_row;
    for (size_t r = 0; r < after.size(); ++r) new_row.emplace(after[r], static_cast<int>(r));
    QModelIndexList new_indexes;
    for (const QModelIndex& old : old_indexes) {
        auto it = old.row() < static_cast<int>(before.size()) ? new_row.find(before[size_t(old.row())]) : new_row.end();
        new_indexes << (it == new_row.end() ? QModelIndex() : createIndex(it->second, old.column()));
    }
    changePersistentIndexList(old_indexes, new_indexes);
}

int TableModel::apply_plan(wimdesk::ViewPlan plan)
{
    return change_view([&](wimdesk::SWD& doc) { return doc.apply_view(std::move(plan), selected_row).value_or(0); });
}

int TableModel::sort(int column)
{
    return changing([&] {
        const std::string& path = key_path(column);
        return change_view([&](wimdesk::SWD& doc) { return doc.sort_by_column(path, selected_row, &sort_key_cache); });
    });
}

QString TableModel::sortedColumn() const
{
    return guarded([&] { return QString::fromStdString(document().sorted_column.value_or(std::string())); });
}

int TableModel::filter(const QVariantList& filters, bool reverse)
{
    return changing([&] {
        const wimdesk::TagLimits limits = wimdesk::filter_limits(filter_texts(filters));
        return change_view([&](wimdesk::SWD& d) {
            return d.filter_by_column(limits, selected_row, reverse, &sort_key_cache).value_or(0);
        });
    });
}
