#include "TableModel.h"

#include <iterator>

#include "error.h"
#include "utilities.h"

namespace {

// The filter list holds a lower and an upper limit for each of these, in this order.
const char* const FILTER_PATHS[] = {"wim/ts", "wim/lane", "wim/cls", "wim/v", "wim/naxles", "wim/gvw", "wim/axgrps"};
constexpr int FILTER_ENTRIES = 2 * static_cast<int>(std::size(FILTER_PATHS));

}  // namespace

int TableModel::sort(int column)
{
    return guarded([&] {
        wimdesk::SWD& doc = document();
        const long long row = doc.sort_by_column(key_path(column), selected_row);
        setSelectedRow(static_cast<int>(row));
        emit layoutAboutToBeChanged();
        emit layoutChanged();
        return selected_row;
    });
}

QString TableModel::sortedColumn() const
{
    return guarded([&] { return QString::fromStdString(document().sorted_column.value_or(std::string())); });
}

int TableModel::filter(const QVariantList& filters, bool reverse)
{
    return guarded([&] {
        wimdesk::SWD& doc = document();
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

        const std::optional<long long> row = doc.filter_by_column(limits, selected_row, reverse);
        setSelectedRow(static_cast<int>(row.value_or(0)));
        emit layoutAboutToBeChanged();
        emit layoutChanged();
        return selected_row;
    });
}
