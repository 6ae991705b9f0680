#include "corrections.h"

#include <cstdio>

#include "error.h"
#include "state_folder.h"

namespace wimdesk {

namespace {

std::string file_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Puts a journal aside in the stale folder, keeping its name (and so its date).
bool put_aside(const std::string& journal)
{
    try {
        make_folders(stale_journal_folder());
    } catch (const Error&) {
        return false;
    }
    return std::rename(journal.c_str(), (stale_journal_folder() + "/" + file_name(journal)).c_str()) == 0;
}

}  // namespace

Corrections::Corrections(SWD& swd, const std::string& file_path) : swd_(swd), history_(swd), keys_(swd.opened_count())
{
    try {
        identity_ = identify_file(file_path);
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
    for (const std::string& path : journals_of(journal_folder(), identity_->path)) {
        std::optional<JournalContents> contents;
        try {
            contents = read_journal(path);
        } catch (const Error&) {
            // Garbage where its header should be: nothing can be replayed, but it is kept.
            put_aside(path);
            continue;
        }
        if (contents->identity != *identity_) {
            put_aside(path);
            continue;
        }
        if (contents->entries.empty() && contents->lost == 0) {
            std::remove(path.c_str());
            continue;
        }
        pending_ = std::move(contents);  // the newest one that matches is offered
        pending_path_ = path;
    }
    stale_ = journals_of(stale_journal_folder(), identity_->path).size();
}

std::int64_t Corrections::pending_time_ms() const
{
    if (!pending_ || pending_->entries.empty()) return pending_ ? pending_->created_ms : 0;
    return pending_->entries.back().time_ms;
}

size_t Corrections::restore(const RowNotices& notices, std::vector<VehicleId>& changed)
{
    if (!pending_) return 0;
    if (history_.size() > 0 || writer_)
        throw Error("Cannot restore the corrections", "they can be restored only before the first new correction");
    if (!locked_by_.empty()) throw Error("Cannot restore the corrections: " + locked_by_ + " corrects this file");
    size_t done = 0;
    const std::string description = "restored correction";
    for (const JournalEntry& entry : pending_->entries) {
        try {
            for (VehicleId id : history_.replay(entry, keys_, notices, description)) changed.push_back(id);
        } catch (const Error&) {
            break;
        }
        ++done;
    }
    restore_lost_ = pending_->lost + (pending_->entries.size() - done);
    const std::uint64_t end = done ? pending_->ends[done - 1] : pending_->header_bytes;
    try {
        writer_ = std::make_unique<JournalWriter>(JournalWriter::resume(pending_path_, end));
    } catch (const Error& e) {
        stop(e.what());
    }
    pending_.reset();
    return done;
}

void Corrections::discard()
{
    if (!pending_) return;
    std::remove(pending_path_.c_str());
    pending_.reset();
}

void Corrections::journal_last()
{
    if (!unprotected_.empty() || !identity_) return;
    try {
        const JournalEntry entry = history_.last_images(keys_);
        if (!writer_) {
            make_folders(journal_folder());
            writer_ =
                std::make_unique<JournalWriter>(JournalWriter::create(new_journal_path(identity_->path), *identity_));
        }
        writer_->append(entry);
    } catch (const Error& e) {
        stop(e.what());
    }
}

void Corrections::saved(const std::string& path, bool whole) { saved(file_saved(swd_, path, whole)); }

SavedFile Corrections::file_saved(const SWD& swd, const std::string& path, bool whole)
{
    SavedFile file;
    file.whole = whole;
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

void Corrections::saved(SavedFile file)
{
    if (!file.whole) {
        stop("after saving only the filtered vehicles the document matches no file; the next whole save protects "
             "corrections again");
        return;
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
        return;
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
}

}  // namespace wimdesk
