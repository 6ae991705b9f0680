// The column's quantity in full, for the header's tooltip.
#include "TableModel.h"
#include "column_help.h"

QString TableModel::columnDescription(int column) const
{
    return guarded([&] {
        key_path(column);
        return QString::fromUtf8(column_help::DESCRIPTIONS[column]);
    });
}
