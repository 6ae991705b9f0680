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
    std::string path;  // canonical; "" when it cannot be told
    JournalKeys keys;
    std::optional<FileIdentity> identity;
    std::string failure;  // why the file could not be identified
};

// A journal an earlier session left for the file, not yet restored or discarded.
struct KeptJournal {
    std::string path;
    std::int64_t last_ms = 0;  // when its last entry was written (its start when it has none)
    size_t entries = 0;
    size_t lost = 0;     // damaged pieces after its last complete entry
    bool cut = false;    // it goes on beyond what is read of a journal
    bool later = false;  // "decide later" in this session: not offered again until asked
};

// What a restore did: entries replayed, and the refused ones with the reason, in order.
struct RestoreReport {
    size_t restored = 0;
    std::vector<std::string> refused;  // "The correction of vehicle 5 of the file (...) is refused: ..."
    size_t lost = 0;                   // damaged, or beyond what is read
    bool cut = false;
    bool kept_aside = false;  // the journal was put aside (damaged or cut) rather than removed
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

    // --- what earlier sessions left: every kept journal that still fits the file, oldest
    // first, is offered until it is restored or discarded ---
    // The journals neither restored nor discarded (also those put off with later()).
    size_t undecided() const { return kept_.size(); }
    // The journal offered now: the oldest not put off; none when there is none.
    const KeptJournal* offered() const;
    size_t offered_place() const;  // its place among the undecided, from 1; 0 for none
    size_t pending() const { return offered() ? offered()->entries : 0; }
    std::int64_t pending_time_ms() const;  // the offered journal's last entry's time, 0 when none
    size_t stale() const { return stale_; }
    // What happened at opening to journals that are not offered (put aside, and why).
    const std::vector<std::string>& notes() const { return notes_; }
    // Replays the offered journal's entries as steps, into this session's journal, and removes
    // it (puts it aside when part of it could not be read). Each entry is applied or refused on
    // its own: one whose vehicle is not the one it was made to is refused, naming the vehicle.
    // Throws Error when the journal can no longer be read or no longer fits the file.
    RestoreReport restore(const RowNotices& notices, std::vector<VehicleId>& changed);
    size_t restore_lost() const { return restore_lost_; }
    void discard();      // removes the offered journal
    void later();        // puts the offered journal off: the next undecided one is offered
    void offer_again();  // offers the ones put off again, oldest first

    // After every step done, undone, redone or reverted: its after-images go to the journal, on
    // the disk before this returns. A journal that cannot be written makes the steps unprotected
    // (see unprotected()); the steps themselves stand.
    void journal_last();

    // A whole save wrote the document to `path`: the journal ends and a new one begins with the
    // next step, for that file. A filtered save leaves the document matching no file: the
    // journal stops until the next whole save. Undecided journals are no longer offered: written
    // over their file they no longer fit it and are put aside (the count is returned); another
    // file leaves theirs as it was, for its next opening.
    size_t saved(const std::string& path, bool whole);

    // The end of a save, in two halves: file_saved() on any thread while the document stands
    // still (it reads the document and the file written), saved() on the corrections' thread.
    static SavedFile file_saved(const SWD& swd, const std::string& path, bool whole);
    size_t saved(SavedFile file);

private:
    void find_journals();
    void stop(const std::string& why);
    void start_writer();

    SWD& swd_;
    History history_;
    InstanceLock lock_;
    std::string locked_by_;
    std::string unprotected_;
    std::optional<FileIdentity> identity_;
    std::optional<FileIdentity> opened_;  // the file as opened, which the kept journals fit
    JournalKeys keys_;
    std::unique_ptr<JournalWriter> writer_;
    std::vector<KeptJournal> kept_;
    std::vector<std::string> notes_;
    size_t stale_ = 0;
    size_t restore_lost_ = 0;
};

}  // namespace wimdesk
