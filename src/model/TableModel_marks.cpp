// What the scene shows about a row beside its cells: why its drawing cannot be made.
#include "TableModel.h"
#include "TableModel_corrections.h"
#include "checks.h"
#include "error.h"
#include "tag_path.h"
#include "utilities.h"

QString TableModel::schematicError(int row) const
{
    // A reading call whose failure is its answer: nothing on the error output.
    try {
        if (!datatable) return tr("No file is open");
        if (!in_view(row)) return tr("No vehicle in row %1").arg(row);
        schematic(row);
        return {};
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}
