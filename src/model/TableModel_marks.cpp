// What the scene shows about corrections: the values as opened, plausibility, drawing errors.
#include "TableModel.h"
#include "TableModel_corrections.h"
#include "checks.h"
#include "error.h"
#include "plausibility.h"
#include "tag_path.h"
#include "utilities.h"

QString TableModel::plausibility(int row, int column, const QString& text) const
{
    return guarded([&] {
        // The bounds of the checks, with the site's wimdesk_checks.conf: one source for both.
        const wimdesk::PlausibilityBounds& bounds = check_settings().plausible;
        return QString::fromStdString(
            wimdesk::plausibility(document(), row, key_path(column), text.toStdString(), bounds));
    });
}

QString TableModel::valueAsOpened(int row, int column) const
{
    return guarded([&] {
        const wimdesk::SWD& doc = document();
        const std::string& path = key_path(column);
        const wimdesk::VehicleId id = doc.vehicle_id(row);
        if (!id) throw wimdesk::Error("No vehicle in row " + std::to_string(row));
        if (doc.divided_from(id)) return QString();  // made by division: not in the file as opened
        xmlNodePtr opened = safety ? safety->corrections->history().as_opened(id) : nullptr;
        if (!opened) opened = doc.vehicle_by_id(id);
        const auto text = wimdesk::find_text(opened, path);
        if (!text) return QString();
        return QString::fromStdString(
            wimdesk::to_text(wimdesk::get_conversion_partial(path, column_ops(column))(*text)));
    });
}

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
