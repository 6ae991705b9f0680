#include "corrections.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "error.h"
#include "state_folder.h"

namespace wimdesk {

namespace {

std::string file_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Puts a journal aside in the stale folder, keeping its name (and so its date). A rename moves
// the name alone: a link in the journal's place is moved, never followed.
bool put_aside(const std::string& journal)
{
    try {
        make_folders(stale_journal_folder());
    } catch (const Error&) {
        return false;
    }
    return std::rename(journal.c_str(), (stale_journal_folder() + "/" + file_name(journal)).c_str()) == 0;
}

std::string message_of(const Error& e)
{
    return e.detail().empty() ? std::string(e.what()) : std::string(e.what()) + ": " + e.detail();
}

}  // namespace

Corrections::Corrections(SWD& swd, const std::string& file_path) : swd_(swd), history_(swd), keys_(swd.opened_count())
{
    try {
        identity_ = identify_file(file_path);
        opened_ = identity_;
    } catch (const Error& e) {
        stop(e.what());
        return;
    }
    try {
        lock_ = InstanceLock(identity_->path);
        if (!lock_.held()) locked_by_ = lock_.holder();
    } catch (const Error& e) {
        // Without a state folder there is no journal either; corrections still work.
        stop(e.what());
    }
    if (locked_by_.empty()) find_journals();
}

void Corrections::stop(const std::string& why)
{
    writer_.reset();
    if (unprotected_.empty()) unprotected_ = why;
}

void Corrections::find_journals()
{
    const std::string aside = " It is kept aside in " + stale_journal_folder() + ".";
    // Oldest first: journals_of sorts them by the time in their names.
    for (const std::string& path : journals_of(journal_folder(), identity_->path)) {
        JournalContents contents;
        try {
            contents = read_journal(path, {}, false);
        } catch (const Error& e) {
            // Garbage where its header should be, or no file of wimdesk's: nothing can be
            // replayed, but it is kept.
            if (put_aside(path)) notes_.push_back(std::string(e.what()) + "." + aside);
            continue;
        }
        if (contents.identity != *identity_) {
            put_aside(path);
            continue;
        }
        if (contents.version < 2) {
            if (put_aside(path))
                notes_.push_back("The journal " + file_name(path) +
                                 " was written by an earlier version of wimdesk, which kept no checksums of the "
                                 "vehicles: its corrections cannot be checked against the vehicles they were made "
                                 "to and are not offered." +
                                 aside);
            continue;
        }
        if (contents.count == 0) {
            // Nothing to restore: a journal that ended before its first correction goes, one
            // whose first entry is damaged is kept for whoever looks into it.
            if (contents.lost == 0 && !contents.cut)
                std::remove(path.c_str());
            else if (put_aside(path))
                notes_.push_back("The journal " + file_name(path) + " holds no complete correction." + aside);
            continue;
        }
        kept_.push_back({path, contents.last_ms, contents.count, contents.lost, contents.cut, false});
    }
    stale_ = journals_of(stale_journal_folder(), identity_->path).size();
}

const KeptJournal* Corrections::offered() const
{
    for (const KeptJournal& k : kept_)
        if (!k.later) return &k;
    return nullptr;
}

size_t Corrections::offered_place() const
{
    const KeptJournal* k = offered();
    return k ? size_t(k - kept_.data()) + 1 : 0;
}

std::int64_t Corrections::pending_time_ms() const { return offered() ? offered()->last_ms : 0; }

void Corrections::start_writer()
{
    if (writer_ || !unprotected_.empty() || !identity_) return;
    make_folders(journal_folder());
    writer_ = std::make_unique<JournalWriter>(JournalWriter::create(new_journal_path(identity_->path), *identity_));
}

RestoreReport Corrections::restore(const RowNotices& notices, std::vector<VehicleId>& changed)
{
    const KeptJournal* kept = offered();
    if (!kept) return {};
    if (!locked_by_.empty()) throw Error("Cannot restore the corrections: " + locked_by_ + " corrects this file");
    const std::string path = kept->path;
    const JournalContents contents = read_journal(path);
    if (!opened_ || contents.identity != *opened_ || contents.version < 2)
        throw Error("Cannot restore the corrections",
                    "the journal " + file_name(path) + " no longer fits the file as it was opened");
    try {
        start_writer();
    } catch (const Error& e) {
        stop(e.what());
    }
    RestoreReport report;
    // Parts made by division have keys of this journal's own; the file's vehicles are their places.
    JournalKeys keys(swd_.opened_count());
    const std::string description = "restored correction";
    for (const JournalEntry& entry : contents.entries) {
        try {
            for (VehicleId id : history_.replay(entry, keys, notices, description)) changed.push_back(id);
        } catch (const Error& e) {
            report.refused.push_back(message_of(e));
            continue;
        }
        ++report.restored;
        // The restored steps go on in this session's journal, as every step does; on the disk
        // together, at the end.
        if (writer_) {
            try {
                writer_->append(history_.last_images(keys_), false);
            } catch (const Error& e) {
                stop(e.what());
            }
        }
    }
    if (writer_) {
        try {
            writer_->sync();
        } catch (const Error& e) {
            stop(e.what());
        }
    }
    report.lost = contents.lost;
    report.cut = contents.cut;
    restore_lost_ = contents.lost + report.refused.size();
    // Its corrections are in this session's journal now. Without one it stays where it is: it
    // is all that protects them (a later restore of it refuses what is applied already).
    if (writer_) {
        if (contents.lost > 0 || contents.cut)
            report.kept_aside = put_aside(path);
        else
            std::remove(path.c_str());
    }
    kept_.erase(kept_.begin() + std::ptrdiff_t(offered_place() - 1));
    return report;
}

void Corrections::discard()
{
    const KeptJournal* kept = offered();
    if (!kept) return;
    std::remove(kept->path.c_str());
    kept_.erase(kept_.begin() + std::ptrdiff_t(offered_place() - 1));
}

void Corrections::later()
{
    for (KeptJournal& k : kept_)
        if (!k.later) {
            k.later = true;
            return;
        }
}

void Corrections::offer_again()
{
    for (KeptJournal& k : kept_) k.later = false;
}

void Corrections::journal_last()
{
    if (!unprotected_.empty() || !identity_) return;
    try {
        const JournalEntry entry = history_.last_images(keys_);
        start_writer();
        writer_->append(entry);
    } catch (const Error& e) {
        stop(e.what());
    }
}

size_t Corrections::saved(const std::string& path, bool whole) { return saved(file_saved(swd_, path, whole)); }

SavedFile Corrections::file_saved(const SWD& swd, const std::string& path, bool whole)
{
    SavedFile file;
    file.whole = whole;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) file.path = resolved;
    if (!whole) return file;
    std::vector<VehicleId> order;
    order.reserve(swd.vehicles.size());
    for (size_t index : swd.save_order(false)) order.push_back(SWD::id_of(swd.vehicles[index]));
    file.keys = JournalKeys(order);
    try {
        file.identity = identify_file(path);
    } catch (const Error& e) {
        file.failure = e.what();
    }
    return file;
}

size_t Corrections::saved(SavedFile file)
{
    // The undecided journals fit the file as it was opened. Written over, it is another file:
    // they are put aside now, as the next opening would. Another file leaves theirs as it is.
    size_t aside = 0;
    if (opened_ && !file.path.empty() && file.path == opened_->path)
        for (const KeptJournal& k : kept_) aside += put_aside(k.path) ? 1 : 0;
    kept_.clear();
    opened_.reset();
    if (aside > 0) stale_ = journals_of(stale_journal_folder(), file.path).size();

    if (!file.whole) {
        stop("after saving only the filtered vehicles the document matches no file; the next whole save protects "
             "corrections again");
        return aside;
    }
    if (writer_) {
        std::remove(writer_->path().c_str());
        writer_.reset();
    }
    keys_ = std::move(file.keys);
    unprotected_.clear();
    if (!file.identity) {
        identity_.reset();
        stop(file.failure);
        return aside;
    }
    try {
        const std::string before = identity_ ? identity_->path : std::string();
        identity_ = std::move(file.identity);
        if (identity_->path != before) {
            InstanceLock next(identity_->path);
            if (next.held()) lock_ = std::move(next);
        }
    } catch (const Error& e) {
        identity_.reset();
        stop(e.what());
    }
    return aside;
}

}  // namespace wimdesk
