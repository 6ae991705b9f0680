// Undo, redo, revert and the journal of the open document, as the scene reaches them.
#include <QDateTime>
#include <QFile>

#include <algorithm>

#include "TableModel.h"
#include "TableModel_corrections.h"
#include "error.h"
#include "history.h"
#include "journal.h"
#include "record_time.h"
#include "state_folder.h"
#include "utilities.h"

namespace {

std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString text_of(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void TableModel::forget_corrections()
{
    // The history holds nodes of the document: it goes first.
    safety.reset();
}

void TableModel::start_corrections(const QString& path)
{
    safety = std::make_unique<CorrectionState>();
    safety->corrections = std::make_unique<wimdesk::Corrections>(*datatable, local_path(path));
    for (const auto& e : datatable->equalised) safety->equalised.insert(e.id);
    safety->saved_position = safety->equalised.empty() ? 0 : -1;
    after_step({}, false, false, false);
    // The new rows were announced before this: marks read then knew no corrections' state yet.
    if (datatable->length() > 0) marks_changed(0, static_cast<int>(datatable->length()) - 1);
}

void TableModel::saved_corrections(const QString& path, bool whole)
{
    if (!safety) return;
    saved_corrections(wimdesk::Corrections::file_saved(*datatable, local_path(path), whole));
}

void TableModel::saved_corrections(wimdesk::SavedFile made)
{
    if (!safety) return;
    wimdesk::Corrections& c = *safety->corrections;
    const bool whole = made.whole;
    const auto aside = static_cast<int>(c.saved(std::move(made)));
    if (aside > 0)
        emit notice((aside == 1 ? tr("1 journal of corrections kept for later no longer fits the saved file; it is "
                                     "kept aside in %1.")
                                : tr("%1 journals of corrections kept for later no longer fit the saved file; they "
                                     "are kept aside in %2.")
                                      .arg(aside))
                        .arg(QString::fromStdString(wimdesk::stale_journal_folder())));
    safety->saved_position = whole ? static_cast<long long>(c.history().position()) : -1;
    if (whole) safety->told_unprotected = false;
    if (whole && !safety->equalised.empty() && !safety->told_equalised) {
        safety->told_equalised = true;
        const auto n = static_cast<int>(safety->equalised.size());
        emit notice(n == 1 ? tr("1 vehicle had unequal weights within an axle group; it is saved with the group mean")
                           : tr("%1 vehicles had unequal weights within an axle group; they are saved as the group "
                                "mean")
                                 .arg(n));
    }
    if (!whole)
        emit notice(tr("The document now matches no file: corrections are not protected against a crash until "
                       "the next save of the whole document."));
    after_step({}, false, false, false);
}

wimdesk::SWD& TableModel::correctable()
{
    wimdesk::SWD& doc = document();
    refuse_while_busy();  // during a background open too: the document is for browsing only
    if (safety && !safety->corrections->locked_by().empty())
        throw wimdesk::Error("Cannot correct: " + safety->corrections->locked_by() + " corrects this file",
                             "this instance opened it for viewing; corrections are refused while the other has it");
    return doc;
}

wimdesk::History& TableModel::new_step()
{
    wimdesk::History& h = safety->corrections->history();
    // A new step after undos drops the steps that matched the file.
    if (safety->saved_position > static_cast<long long>(h.position())) safety->saved_position = -1;
    return h;
}

void TableModel::describe_last_step(const QString& text)
{
    if (safety) safety->corrections->history().describe_last(text.toStdString());
}

QString TableModel::vehicle_words(long long row) const
{
    const auto ts = datatable ? datatable->get_text(row, {"wim/ts", 0}) : wimdesk::FieldValue{};
    const auto* text = std::get_if<std::string>(&ts);
    const auto t = text ? wimdesk::parse_record_time(*text) : std::nullopt;
    if (!t) return text ? QString::fromStdString(*text) : tr("a vehicle");
    return QString::fromStdString(wimdesk::time_text(*t, ' ', ':', '.', 3));
}

void TableModel::after_step(const std::vector<std::uint64_t>& changed, bool announce, bool select, bool journal)
{
    if (!safety) return;
    wimdesk::Corrections& c = *safety->corrections;
    if (journal) c.journal_last();
    std::optional<long long> first_row;
    bool hidden = false;
    for (const auto id : changed) {
        const auto row = datatable->row_of_vehicle(id);
        if (!row) {
            hidden = true;
            continue;
        }
        if (!first_row) first_row = row;
        if (announce) announce_row(*row);
        marks_changed(static_cast<int>(*row), static_cast<int>(*row));
    }
    if (select && first_row && *first_row != selected_row) setSelectedRow(static_cast<int>(*first_row));
    if (select && hidden) emit notice(tr("The vehicle was put back, but the filter hides it."));
    if (!c.unprotected().empty() && !safety->told_unprotected) {
        safety->told_unprotected = true;
        emit notice(tr("Corrections are not protected against a crash: %1").arg(text_of(c.unprotected())));
    }

    const wimdesk::History& h = c.history();
    CorrectionState& s = *safety;
    const bool can_undo = h.can_undo(), can_redo = h.can_redo();
    const QString undo_text = text_of(h.undo_text()), redo_text = text_of(h.redo_text());
    const bool is_modified = s.saved_position != static_cast<long long>(h.position());
    const bool undo_changed = std::exchange(s.can_undo, can_undo) != can_undo;
    const bool redo_changed = std::exchange(s.can_redo, can_redo) != can_redo;
    const bool undo_text_changed = std::exchange(s.undo_text, undo_text) != undo_text;
    const bool redo_text_changed = std::exchange(s.redo_text, redo_text) != redo_text;
    const bool modified_changed = std::exchange(s.modified, is_modified) != is_modified;
    if (undo_changed) emit canUndoChanged();
    if (redo_changed) emit canRedoChanged();
    if (undo_text_changed) emit undoTextChanged();
    if (redo_text_changed) emit redoTextChanged();
    if (modified_changed) emit modifiedChanged();
    emit historyChanged();
}

bool TableModel::canUndo() const { return safety && safety->can_undo; }
bool TableModel::canRedo() const { return safety && safety->can_redo; }
QString TableModel::undoText() const { return safety ? safety->undo_text : QString(); }
QString TableModel::redoText() const { return safety ? safety->redo_text : QString(); }
bool TableModel::modified() const { return safety && safety->modified; }

QStringList TableModel::historyTexts() const
{
    QStringList texts;
    if (safety)
        for (const auto& t : safety->corrections->history().descriptions()) texts << text_of(t);
    return texts;
}

int TableModel::historyPosition() const
{
    return safety ? static_cast<int>(safety->corrections->history().position()) : 0;
}

namespace {

// Row notices of a step, as Qt's views need them around each row that leaves or enters.
template <typename Model>
wimdesk::RowNotices row_notices(Model& model)
{
    return {[&model](long long r) { model.begin_remove(static_cast<int>(r)); },
            [&model](long long) { model.end_remove(); },
            [&model](long long r) { model.begin_insert(static_cast<int>(r)); },
            [&model](long long) { model.end_insert(); }};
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

bool TableModel::undo()
{
    return changing([&] {
        correctable();
        wimdesk::History& h = safety->corrections->history();
        if (!h.can_undo()) return false;
        TableModelRows rows(*this);
        const auto changed = h.undo(row_notices(rows));
        after_step({changed.begin(), changed.end()}, true, true);
        return true;
    });
}

bool TableModel::redo()
{
    return changing([&] {
        correctable();
        wimdesk::History& h = safety->corrections->history();
        if (!h.can_redo()) return false;
        TableModelRows rows(*this);
        const auto changed = h.redo(row_notices(rows));
        after_step({changed.begin(), changed.end()}, true, true);
        return true;
    });
}

bool TableModel::revertVehicle(int row)
{
    return changing([&] {
        wimdesk::SWD& doc = correctable();
        const wimdesk::VehicleId id = doc.vehicle_id(row);
        if (!id) throw wimdesk::Error("No vehicle in row " + std::to_string(row));
        const QString words = vehicle_words(row);
        TableModelRows rows(*this);
        if (!new_step().revert(id, tr("reverting %1 to the file as opened").arg(words).toStdString(),
                               row_notices(rows)))
            return false;
        after_step({id}, true, true);
        return true;
    });
}

// --- the journals earlier sessions left ---

int TableModel::pendingCorrections() const { return safety ? static_cast<int>(safety->corrections->pending()) : 0; }

QString TableModel::pendingCorrectionsDate() const
{
    if (!safety || !safety->corrections->pending()) return {};
    return QDateTime::fromMSecsSinceEpoch(safety->corrections->pending_time_ms()).toString("yyyy-MM-dd hh:mm");
}

int TableModel::undecidedJournals() const { return safety ? static_cast<int>(safety->corrections->undecided()) : 0; }

int TableModel::offeredJournal() const { return safety ? static_cast<int>(safety->corrections->offered_place()) : 0; }

namespace {

// What the operator is told after a restore: what was refused and why, and what could not be read.
QString restore_notice(const wimdesk::RestoreReport& report)
{
    constexpr int SHOWN = 10;
    QStringList parts;
    if (!report.refused.empty()) {
        const auto n = static_cast<int>(report.refused.size());
        QStringList lines;
        lines << (n == 1
                      ? TableModel::tr("1 correction of the journal was refused; the others were restored:")
                      : TableModel::tr("%1 corrections of the journal were refused; the others were restored:").arg(n));
        for (int i = 0; i < std::min(n, SHOWN); ++i) lines << text_of(report.refused[size_t(i)]);
        if (n > SHOWN) lines << TableModel::tr("and %1 more").arg(n - SHOWN);
        parts << lines.join(QLatin1Char('\n'));
    }
    if (report.lost > 0)
        parts << TableModel::tr("%1 corrections of the journal were damaged and are lost.")
                     .arg(static_cast<qulonglong>(report.lost));
    if (report.cut)
        parts << TableModel::tr("The journal is longer than wimdesk reads of one; the corrections beyond were not "
                                "read.");
    if (report.kept_aside)
        parts << TableModel::tr("The journal is kept aside in %1.")
                     .arg(QString::fromStdString(wimdesk::stale_journal_folder()));
    return parts.join(QStringLiteral("\n\n"));
}

}  // namespace

bool TableModel::restoreCorrections()
{
    return changing([&] {
        correctable();
        wimdesk::Corrections& c = *safety->corrections;
        if (!c.pending()) return false;
        std::vector<wimdesk::VehicleId> changed;
        wimdesk::RestoreReport report;
        // Right after opening: one reset of the views is cheaper than a notice per step.
        beginResetModel();
        try {
            report = c.restore({}, changed);
        } catch (...) {
            endResetModel();
            throw;
        }
        endResetModel();
        const QString told = restore_notice(report);
        if (!told.isEmpty()) emit notice(told);
        after_step(changed, false, false, false);
        return true;
    });
}

bool TableModel::discardCorrections()
{
    return changing([&] {
        document();
        if (!safety->corrections->pending()) return false;
        safety->corrections->discard();
        return true;
    });
}

bool TableModel::deferCorrections()
{
    return changing([&] {
        document();
        if (!safety->corrections->pending()) return false;
        safety->corrections->later();
        return true;
    });
}

bool TableModel::offerCorrectionsAgain()
{
    return changing([&] {
        document();
        safety->corrections->offer_again();
        return safety->corrections->pending() > 0;
    });
}

QStringList TableModel::journalNotes() const
{
    QStringList notes;
    if (safety)
        for (const auto& n : safety->corrections->notes()) notes << text_of(n);
    return notes;
}

int TableModel::staleCorrections() const { return safety ? static_cast<int>(safety->corrections->stale()) : 0; }

QString TableModel::journalFolder() const { return QString::fromStdString(wimdesk::journal_folder()); }

QString TableModel::correctedElsewhere() const
{
    return safety ? text_of(safety->corrections->locked_by()) : QString();
}
