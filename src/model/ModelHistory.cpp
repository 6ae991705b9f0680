// Undo, redo, revert and the journals of the open document, as the scene reaches them.
#include "ModelHistory.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

#include "ModelDesk.h"
#include "TableModel.h"
#include "TableModel_corrections.h"
#include "error.h"
#include "history.h"
#include "journal.h"
#include "state_folder.h"
#include "tag_path.h"
#include "utilities.h"

namespace {

QString text_of(const std::string& s) { return QString::fromStdString(s); }

// Row notices of a step, as Qt's views need them around each row that leaves or enters.
template <typename Model>
wimdesk::RowNotices row_notices(Model& model)
{
    return {[&model](long long r) { model.begin_remove(static_cast<int>(r)); },
            [&model](long long) { model.end_remove(); },
            [&model](long long r) { model.begin_insert(static_cast<int>(r)); },
            [&model](long long) { model.end_insert(); }};
}

// What the operator is told after a restore: what was refused and why, and what could not be read.
QString restore_notice(const wimdesk::RestoreReport& report)
{
    constexpr int SHOWN = 10;
    QStringList parts;
    if (!report.refused.empty()) {
        const auto n = static_cast<int>(report.refused.size());
        QStringList lines;
        lines
            << (n == 1
                    ? ModelHistory::tr("1 correction of the journal was refused; the others were restored:")
                    : ModelHistory::tr("%1 corrections of the journal were refused; the others were restored:").arg(n));
        for (int i = 0; i < std::min(n, SHOWN); ++i) lines << text_of(report.refused[size_t(i)]);
        if (n > SHOWN) lines << ModelHistory::tr("and %1 more").arg(n - SHOWN);
        parts << lines.join(QLatin1Char('\n'));
    }
    if (report.lost > 0)
        parts << ModelHistory::tr("%1 corrections of the journal were damaged and are lost.")
                     .arg(static_cast<qulonglong>(report.lost));
    if (report.cut)
        parts << ModelHistory::tr("The journal is longer than wimdesk reads of one; the corrections beyond were not "
                                  "read.");
    if (report.kept_aside)
        parts << ModelHistory::tr("The journal is kept aside in %1.")
                     .arg(QString::fromStdString(wimdesk::stale_journal_folder()));
    return parts.join(QStringLiteral("\n\n"));
}

}  // namespace

// Qt's begin/end pairs are protected; the history reaches them through this.
class TableModelRows {
public:
    explicit TableModelRows(TableModel& m) : model(m) {}
    void begin_remove(int r) { model.beginRemoveRows(QModelIndex(), r, r); }
    void end_remove() { model.endRemoveRows(); }
    void begin_insert(int r) { model.beginInsertRows(QModelIndex(), r, r); }
    void end_insert() { model.endInsertRows(); }

private:
    TableModel& model;
};

ModelHistory::ModelHistory(TableModel& model) : QObject(&model), model(model) {}

void ModelHistory::announce()
{
    CorrectionState* s = model.safety.get();
    if (!s) return;
    const wimdesk::History& h = s->corrections->history();
    const bool can_undo = h.can_undo(), can_redo = h.can_redo();
    const QString undo_text = text_of(h.undo_text()), redo_text = text_of(h.redo_text());
    const bool is_modified = s->saved_position != static_cast<long long>(h.position());
    const bool undo_changed = std::exchange(s->can_undo, can_undo) != can_undo;
    const bool redo_changed = std::exchange(s->can_redo, can_redo) != can_redo;
    const bool undo_text_changed = std::exchange(s->undo_text, undo_text) != undo_text;
    const bool redo_text_changed = std::exchange(s->redo_text, redo_text) != redo_text;
    const bool modified_changed = std::exchange(s->modified, is_modified) != is_modified;
    if (undo_changed) emit canUndoChanged();
    if (redo_changed) emit canRedoChanged();
    if (undo_text_changed) emit undoTextChanged();
    if (redo_text_changed) emit redoTextChanged();
    if (modified_changed) emit modifiedChanged();
    emit historyChanged();
}

bool ModelHistory::canUndo() const { return model.safety && model.safety->can_undo; }
bool ModelHistory::canRedo() const { return model.safety && model.safety->can_redo; }
QString ModelHistory::undoText() const { return model.safety ? model.safety->undo_text : QString(); }
QString ModelHistory::redoText() const { return model.safety ? model.safety->redo_text : QString(); }
bool ModelHistory::modified() const { return model.safety && model.safety->modified; }

QStringList ModelHistory::historyTexts() const
{
    QStringList texts;
    if (model.safety)
        for (const auto& t : model.safety->corrections->history().descriptions()) texts << text_of(t);
    return texts;
}

int ModelHistory::historyPosition() const
{
    return model.safety ? static_cast<int>(model.safety->corrections->history().position()) : 0;
}

bool ModelHistory::undo()
{
    return model.changing([&] {
        model.correctable();
        wimdesk::History& h = model.safety->corrections->history();
        if (!h.can_undo()) return false;
        TableModelRows rows(model);
        const auto changed = h.undo(row_notices(rows));
        model.after_step({changed.begin(), changed.end()}, true, true);
        return true;
    });
}

bool ModelHistory::redo()
{
    return model.changing([&] {
        model.correctable();
        wimdesk::History& h = model.safety->corrections->history();
        if (!h.can_redo()) return false;
        TableModelRows rows(model);
        const auto changed = h.redo(row_notices(rows));
        model.after_step({changed.begin(), changed.end()}, true, true);
        return true;
    });
}

bool ModelHistory::revertVehicle(int row)
{
    return model.changing([&] {
        wimdesk::SWD& doc = model.correctable();
        const wimdesk::VehicleId id = doc.vehicle_id(row);
        if (!id) throw wimdesk::Error("No vehicle in row " + std::to_string(row));
        const QString words = model.vehicle_words(row);
        TableModelRows rows(model);
        if (!model.new_step().revert(id, tr("reverting %1 to the file as opened").arg(words).toStdString(),
                                     row_notices(rows)))
            return false;
        model.after_step({id}, true, true);
        return true;
    });
}

QString ModelHistory::valueAsOpened(int row, int column) const
{
    return model.guarded([&] {
        const wimdesk::SWD& doc = model.document();
        const std::string& path = model.key_path(column);
        const wimdesk::VehicleId id = doc.vehicle_id(row);
        if (!id) throw wimdesk::Error("No vehicle in row " + std::to_string(row));
        if (doc.divided_from(id)) return QString();  // made by division: not in the file as opened
        xmlNodePtr opened = model.safety ? model.safety->corrections->history().as_opened(id) : nullptr;
        if (!opened) opened = doc.vehicle_by_id(id);
        const auto text = wimdesk::find_text(opened, path);
        if (!text) return QString();
        return QString::fromStdString(
            wimdesk::to_text(wimdesk::get_conversion_partial(path, TableModel::column_ops(column))(*text)));
    });
}

// --- the journals earlier sessions left ---

int ModelHistory::pendingCorrections() const
{
    return model.safety ? static_cast<int>(model.safety->corrections->pending()) : 0;
}

QString ModelHistory::pendingCorrectionsDate() const
{
    if (!model.safety || !model.safety->corrections->pending()) return {};
    return QDateTime::fromMSecsSinceEpoch(model.safety->corrections->pending_time_ms()).toString("yyyy-MM-dd hh:mm");
}

bool ModelHistory::restoreCorrections()
{
    return model.changing([&] {
        model.correctable();
        wimdesk::Corrections& c = *model.safety->corrections;
        if (!c.pending()) return false;
        std::vector<wimdesk::VehicleId> changed;
        wimdesk::RestoreReport report;
        // Right after opening: one reset of the views is cheaper than a notice per step.
        model.beginResetModel();
        try {
            report = c.restore({}, changed);
        } catch (...) {
            model.endResetModel();
            throw;
        }
        model.endResetModel();
        const QString told = restore_notice(report);
        if (!told.isEmpty()) emit model.desk()->notice(told);
        // The views took the reset; what follows each changed vehicle's row (its findings) hears
        // of it as of any correction.
        model.after_step(changed, true, false, false);
        return true;
    });
}

bool ModelHistory::discardCorrections()
{
    return model.changing([&] {
        model.document();
        if (!model.safety->corrections->pending()) return false;
        model.safety->corrections->discard();
        return true;
    });
}

int ModelHistory::staleCorrections() const
{
    return model.safety ? static_cast<int>(model.safety->corrections->stale()) : 0;
}

QString ModelHistory::journalFolder() const { return QString::fromStdString(wimdesk::journal_folder()); }

QString ModelHistory::correctedElsewhere() const
{
    return model.safety ? text_of(model.safety->corrections->locked_by()) : QString();
}
