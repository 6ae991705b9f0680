#include "TableModel.h"

#include "axle_reading.h"
#include "cell_readers.h"
#include "error.h"
#include "history.h"
#include "table_columns.h"
#include "utilities.h"

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole) return false;
    return changing([&] {
        wimdesk::SWD& doc = correctable();
        if (!index.isValid()) throw wimdesk::Error("No cell to edit");
        const std::string& path = key_path(index.column());
        const std::string text = value.toString().toStdString();
        const wimdesk::VehicleId id = doc.vehicle_id(index.row());
        // The document stores any text its edit allows; the file must still be read back.
        wimdesk::check_cell_readable(doc, index.row(), path,
                                     headerData(index.column(), Qt::Horizontal).toString().toStdString(), text);
        if (!id) {
            doc.edit_text(index.row(), path, text, true);  // refuses as the contract says
            return false;
        }
        const QString before = data(index, Qt::DisplayRole).toString();
        new_step().record_edit(
            id, [&] { doc.edit_text(index.row(), path, text, true); }, "");
        const char* unit = wimdesk::table_column(index.column()).unit;
        describe_last_step(tr("%1 of %2 from %3 to %4%5")
                               .arg(headerData(index.column(), Qt::Horizontal).toString(), vehicle_words(index.row()),
                                    before.isEmpty() ? tr("nothing") : before, data(index, Qt::DisplayRole).toString(),
                                    *unit ? QStringLiteral(" %1").arg(QString::fromUtf8(unit)) : QString()));
        announce_row(index.row());
        after_step({id}, false, false);
        return true;
    });
}

QVariantList TableModel::getAxleDistances() const
{
    return guarded([&] {
        QVariantList result;
        for (const auto& d : wimdesk::read_axles(document(), selected_row, wimdesk::AxleRead::Tools).distances)
            result.append(d ? QVariant(*d) : QVariant());
        return result;
    });
}

double TableModel::getVehicleLength() const
{
    return guarded([&] {
        const auto axles = wimdesk::read_axles(document(), selected_row, wimdesk::AxleRead::Tools);
        return wimdesk::vehicle_length(axles.distances);
    });
}

template <typename Step>
void TableModel::step_on_selected(Step&& step, const char* doing)
{
    changing(
        [&] {
            const long long row = selected_vehicle_row();
            wimdesk::SWD& doc = correctable();
            const wimdesk::VehicleId id = doc.vehicle_id(row);
            step(doc, row, id);
            announce_row(row);
            after_step({id}, false, false);
        },
        doing);
}

template <typename Edit>
void TableModel::edit_axles(const QString& words, Edit&& edit, const char* doing)
{
    step_on_selected(
        [&](wimdesk::SWD& doc, long long row, wimdesk::VehicleId id) {
            const std::string text = words.arg(vehicle_words(row)).toStdString();
            new_step().record_edit(
                id, [&] { edit(doc, row); }, text);
        },
        doing);
}

void TableModel::deleteAxle(int axle)
{
    edit_axles(
        tr("deleting axle %1 of %2").arg(axle + 1),
        [axle](wimdesk::SWD& doc, long long row) { doc.delete_axle(row, axle); }, __func__);
}

void TableModel::splitAxle(int axle)
{
    edit_axles(
        tr("splitting axle %1 of %2").arg(axle + 1),
        [axle](wimdesk::SWD& doc, long long row) { doc.split_axle(row, axle); }, __func__);
}

void TableModel::addAxle(double distance)
{
    edit_axles(
        tr("adding an axle at %1 m to %2").arg(distance),
        [distance](wimdesk::SWD& doc, long long row) { doc.add_axle(row, distance); }, __func__);
}

void TableModel::divideVehicle(double distance)
{
    step_on_selected(
        [&](wimdesk::SWD& doc, long long row, wimdesk::VehicleId id) {
            // Learn the outcome first: a row insertion, once begun, cannot be taken back unseen.
            doc.check_divide_vehicle(row, distance);
            const int below = static_cast<int>(row) + 1;
            const QString words = tr("dividing %1 at %2 m").arg(vehicle_words(row)).arg(distance);
            new_step().record_division(
                id,
                [&] {
                    beginInsertRows(QModelIndex(), below, below);
                    doc.divide_vehicle(row, distance);
                    endInsertRows();
                    return doc.vehicle_id(below);
                },
                words.toStdString());
        },
        __func__);
}
