#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history.h"
#include "instance_lock.h"
#include "journal.h"

namespace wimdesk {

// What the journal needs of a file a save wrote.
struct SavedFile {
    bool whole = false;
    JournalKeys keys;
    std::optional<FileIdentity> identity;
    std::string failure;  // why the file could not be identified
};

// Everything that keeps the corrections of one open file safe: the history, the journal of its
// steps in the state folder, the instance lock, and the journals an earlier session left.
class Corrections {
public:
    // Takes the lock of the file and looks at the journals left for it: one whose file is still
    // the same is offered (pending), one whose file changed is moved aside to the stale folder.
    Corrections(SWD& swd, const std::string& file_path);
    Corrections(const Corrections&) = delete;
    Corrections& operator=(const Corrections&) = delete;

    History& history() { return history_; }
    const History& history() const { return history_; }

    // Another instance corrects this file: "" when none does. Corrections are refused then.
    const std::string& locked_by() const { return locked_by_; }

    // Why the steps are not written to a journal ("" while they are).
    const std::string& unprotected() const { return unprotected_; }

    // --- what an earlier session left ---
    size_t pending() const { return pending_ ? pending_->entries.size() : 0; }
    std::int64_t pending_time_ms() const;  // the last entry's time, 0 when none
    size_t pending_lost() const { return pending_ ? pending_->lost : 0; }
    size_t stale() const { return stale_; }
    // Replays the pending entries as steps and goes on in that journal. Throws Error when a
    // correction was made already; an entry that does not fit stops the replay (counted lost).
    size_t restore(const RowNotices& notices, std::vector<VehicleId>& changed);
    size_t restore_lost() const { return restore_lost_; }
    void discard();  // removes the pending journal

    // After every step done, undone, redone or reverted: its after-images go to the journal, on
    // the disk before this returns. A journal that cannot be written makes the steps unprotected
    // (see unprotected()); the steps themselves stand.
    void journal_last();

    // A whole save wrote the document to `path`: the journal ends and a new one begins with the
    // next step, for that file. A filtered save leaves the document matching no file: the
    // journal stops until the next whole save.
    void saved(const std::string& path, bool whole);

    // The end of a save, in two halves: file_saved() on any thread while the document stands
    // still (it reads the document and the file written), saved() on the corrections' thread.
    static SavedFile file_saved(const SWD& swd, const std::string& path, bool whole);
    void saved(SavedFile file);

private:
    void find_journals();
    void stop(const std::string& why);

    SWD& swd_;
    History history_;
    InstanceLock lock_;
    std::string locked_by_;
    std::string unprotected_;
    std::optional<FileIdentity> identity_;
    JournalKeys keys_;
    std::unique_ptr<JournalWriter> writer_;
    std::optional<JournalContents> pending_;
    std::string pending_path_;
    size_t stale_ = 0;
    size_t restore_lost_ = 0;
};

}  // namespace wimdesk
