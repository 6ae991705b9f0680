// What the scene shows about corrections: marks, the values as opened, drawing errors.
#include "TableModel.h"
#include "TableModel_corrections.h"
#include "checks.h"
#include "error.h"
#include "marks.h"
#include "tag_path.h"
#include "utilities.h"

QVariantMap TableModel::rowMarks(int row) const
{
    return guarded([&] {
        QVariantMap marks;
        const wimdesk::SWD& doc = document();
        const wimdesk::VehicleId id = doc.vehicle_id(row);
        if (id) marks.insert(QStringLiteral("findings"), finding_texts(id));
        if (!id || !safety) return marks;
        const auto m = wimdesk::vehicle_marks(doc, safety->corrections->history(), id, key_names);
        QVariantList cells;
        for (size_t c : m.cells) cells << static_cast<int>(c);
        marks.insert(QStringLiteral("corrected"), m.corrected());
        marks.insert(QStringLiteral("cells"), cells);
        marks.insert(QStringLiteral("divided"), m.divided);
        marks.insert(QStringLiteral("axles"), m.axles);
        marks.insert(QStringLiteral("equalised"), safety->equalised.count(id) != 0);
        return marks;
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
