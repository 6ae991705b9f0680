#include "TableModel.h"

#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#include "error.h"
#include "utilities.h"

namespace {

// The filter list holds a lower and an upper limit for each of these, in this order.
const char* const FILTER_PATHS[] = {"wim/ts", "wim/lane", "wim/cls", "wim/v", "wim/naxles", "wim/gvw", "wim/axgrps"};
constexpr int FILTER_ENTRIES = 2 * static_cast<int>(std::size(FILTER_PATHS));

}  // namespace

template <typename Reorder>
int TableModel::change_view(Reorder&& reorder)
{
    // The document reorders its view in place, while Qt's views may look at the old order until
    // layoutAboutToBeChanged has gone out: the old order stands in until then. The selected row
    // is written first, as the scene expects it before the layout notices.
    wimdesk::SWD& doc = document();
    std::vector<size_t> before = doc.sorted_indices;
    const long long row = reorder(doc);
    std::vector<size_t> after = std::exchange(doc.sorted_indices, std::move(before));
    setSelectedRow(static_cast<int>(row));
    emit layoutAboutToBeChanged();
    move_persistent_indexes(doc.sorted_indices, after);
    doc.sorted_indices = std::move(after);
    emit layoutChanged();
    return selected_row;
}

void TableModel::move_persistent_indexes(const std::vector<size_t>& before, const std::vector<size_t>& after)
{
    // A persistent index follows its vehicle to its new row, or becomes invalid when the
    // vehicle has left the view.
    const QModelIndexList old_indexes = persistentIndexList();
    if (old_indexes.isEmpty()) return;
    std::unordered_map<size_t, int> new_row;
    for (size_t r = 0; r < after.size(); ++r) new_row.emplace(after[r], static_cast<int>(r));
    QModelIndexList new_indexes;
    for (const QModelIndex& old : old_indexes) {
        auto it = old.row() < static_cast<int>(before.size()) ? new_row.find(before[size_t(old.row())]) : new_row.end();
        new_indexes << (it == new_row.end() ? QModelIndex() : index(it->second, old.column()));
    }
    changePersistentIndexList(old_indexes, new_indexes);
}

int TableModel::sort(int column)
{
    return changing([&] {
        const std::string& path = key_path(column);
        return change_view([&](wimdesk::SWD& doc) { return doc.sort_by_column(path, selected_row); });
    });
}

QString TableModel::sortedColumn() const
{
    return guarded([&] { return QString::fromStdString(document().sorted_column.value_or(std::string())); });
}

int TableModel::filter(const QVariantList& filters, bool reverse)
{
    return changing([&] {
        if (filters.size() < FILTER_ENTRIES)
            throw wimdesk::Error("A filter needs " + std::to_string(FILTER_ENTRIES) + " limits, not " +
                                 std::to_string(filters.size()));

        // Every limit is converted before the view changes, so one that is no number stops it all.
        wimdesk::TagLimits limits;
        int entry = 0;
        for (const char* path : FILTER_PATHS) {
            std::optional<std::string> bounds[2];
            for (auto& bound : bounds) {
                const QString text = filters[entry++].toString();
                if (!text.isEmpty()) bound = wimdesk::deformat_string(text.toStdString(), path);
            }
            if (bounds[0] || bounds[1]) limits.push_back({path, {bounds[0], bounds[1]}});
        }

        return change_view(
            [&](wimdesk::SWD& d) { return d.filter_by_column(limits, selected_row, reverse).value_or(0); });
    });
}
