// The corrections of the open document: their state from opening to saving, the steps the
// contract's edits take, and what the kept journals ask.
#include <QFile>

#include "ModelDesk.h"
#include "ModelHistory.h"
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
        emit desk_part->notice((aside == 1
                                    ? tr("1 journal of corrections kept for later no longer fits the saved file; it is "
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
        emit desk_part->notice(
            n == 1 ? tr("1 vehicle had unequal weights within an axle group; it is saved with the group mean")
                   : tr("%1 vehicles had unequal weights within an axle group; they are saved as the group "
                        "mean")
                         .arg(n));
    }
    if (!whole)
        emit desk_part->notice(
            tr("The document now matches no file: corrections are not protected against a crash until "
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
    if (select && hidden) emit desk_part->notice(tr("The vehicle was put back, but the filter hides it."));
    if (!c.unprotected().empty() && !safety->told_unprotected) {
        safety->told_unprotected = true;
        emit desk_part->notice(tr("Corrections are not protected against a crash: %1").arg(text_of(c.unprotected())));
    }

    model_history->announce();
}

// --- what keptJournals asks of the journals earlier sessions left ---

int TableModel::undecidedJournals() const { return safety ? static_cast<int>(safety->corrections->undecided()) : 0; }

int TableModel::offeredJournal() const { return safety ? static_cast<int>(safety->corrections->offered_place()) : 0; }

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
