// The journal: entries survive as written, damage cuts at the last complete entry, and a
// replay onto the freshly opened file gives the document of the session before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "corrections.h"
#include "error.h"
#include "history_fixture.h"
#include "instance_lock.h"
#include "replacing_file.h"
#include "scratch_folder.h"
#include "state_folder.h"

namespace {

using namespace history_fixture;
using editing_fixture::DIR;

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A scratch copy of the edit fixture, so that its identity can be changed.
struct ScratchFile {
    ScratchFile() { std::filesystem::copy_file(DIR + "vehicles.swd", file()); }
    std::string file() const { return path + "/vehicles.swd"; }
    std::unique_ptr<SWD> open() const { return std::make_unique<SWD>(file(), DIR + "vehicle_classes.conf"); }
    const ScratchFolder folder{"journal"};
    const std::string path = folder.path;
};

JournalEntry entry_of(std::int64_t time, std::vector<std::string> images)
{
    JournalEntry e;
    e.time_ms = time;
    std::uint64_t key = 1;
    for (auto& bytes : images) {
        JournalChange c;
        c.key = key++;
        c.bytes = std::move(bytes);
        e.changes.push_back(std::move(c));
    }
    return e;
}

TEST(Journal, EntriesReadBackAndAnyCutStopsAtTheLastCompleteOne)
{
    StateFolder state;
    ScratchFile scratch;
    const std::string path = (state.path() / "j.journal").string();
    const FileIdentity identity = identify_file(scratch.file());
    {
        JournalWriter writer = JournalWriter::create(path, identity);
        writer.append(entry_of(11, {"<vehicle>a</vehicle>"}));
        writer.append(entry_of(12, {"<vehicle>b</vehicle>", std::string("\0\xff", 2)}));
        writer.append(entry_of(13, {"<vehicle>c</vehicle>"}));
    }
    const JournalContents whole = read_journal(path);
    EXPECT_EQ(whole.identity, identity);
    ASSERT_EQ(whole.entries.size(), 3u);
    EXPECT_EQ(whole.entries[1].time_ms, 12);
    EXPECT_EQ(whole.entries[1].changes[1].bytes, std::string("\0\xff", 2));
    EXPECT_EQ(whole.lost, 0u);

    const std::string bytes = read_bytes(path);
    const size_t last_start = size_t(whole.ends[1]);
    for (size_t cut = last_start + 1; cut < bytes.size(); ++cut) {
        write_bytes(path, bytes.substr(0, cut));
        const JournalContents torn = read_journal(path);
        ASSERT_EQ(torn.entries.size(), 2u) << "cut at " << cut;
        EXPECT_EQ(torn.lost, 1u);
        EXPECT_EQ(torn.good_bytes, last_start);
    }

    // A flipped byte in the middle entry: the first stays, the rest is lost and counted.
    std::string flipped = bytes;
    flipped[size_t(whole.ends[0]) + 10] ^= 0x20;
    write_bytes(path, flipped);
    const JournalContents damaged = read_journal(path);
    EXPECT_EQ(damaged.entries.size(), 1u);
    EXPECT_EQ(damaged.lost, 2u);

    // Garbage is no journal; an empty one is none either.
    write_bytes(path, "not a journal at all");
    EXPECT_THROW(read_journal(path), Error);
    write_bytes(path, "");
    EXPECT_THROW(read_journal(path), Error);
}

TEST(Journal, FileIdentityChangesWithTheFile)
{
    ScratchFile scratch;
    const FileIdentity a = identify_file(scratch.file());
    EXPECT_EQ(identify_file(scratch.path + "/./vehicles.swd"), a);  // canonical path
    std::string bytes = read_bytes(scratch.file());
    bytes[bytes.size() / 2] ^= 1;  // same size, other bytes
    write_bytes(scratch.file(), bytes);
    EXPECT_NE(identify_file(scratch.file()), a);
    EXPECT_THROW(identify_file(scratch.path + "/missing.swd"), Error);
}

// A session corrects at random (also dividing, undoing, reverting, saving in between); a new
// session on the same file finds the journal and its restore gives the same document.
TEST(Journal, RestoreGivesTheDocumentOfTheSessionBefore)
{
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        StateFolder state;
        ScratchFile scratch;
        std::mt19937 random(seed);
        std::string expected;
        size_t steps = 0;
        {
            auto swd = scratch.open();
            Corrections session(*swd, scratch.file());
            EXPECT_EQ(session.pending(), 0u);
            EXPECT_EQ(session.locked_by(), "");
            History& h = session.history();
            bool saved_once = false;
            for (int i = 0; i < 40; ++i) {
                bool step = false;
                switch (random() % 10) {
                case 0:
                    step = h.can_undo();
                    h.undo({});
                    break;
                case 1:
                    step = h.can_redo();
                    h.redo({});
                    break;
                case 2:
                    try {
                        step = swd->length() > 0 &&
                               h.revert(swd->vehicle_id(long(random() % swd->length())), "revert", {});
                    } catch (const Error&) {
                        step = false;  // a part made by division
                    }
                    break;
                case 3:
                    if (seed % 2 == 0 && !saved_once) {
                        write_file_replacing(scratch.file(),
                                             [&](const ChunkSink& sink) { swd->get_swd_generator(sink, false); });
                        session.saved(scratch.file(), true);
                        steps = 0;
                        saved_once = true;
                    }
                    break;
                default: step = random_correction(*swd, h, random);
                }
                if (step) {
                    session.journal_last();
                    ++steps;
                }
                ASSERT_EQ(session.unprotected(), "");
            }
            expected = saved(*swd);
        }
        auto swd = scratch.open();
        Corrections next(*swd, scratch.file());
        EXPECT_EQ(next.pending(), steps);
        std::vector<VehicleId> changed;
        EXPECT_EQ(next.restore({}, changed), steps);
        EXPECT_EQ(next.restore_lost(), 0u);
        EXPECT_EQ(saved(*swd), expected);
        // Restored steps can be undone like any other.
        EXPECT_EQ(next.history().size(), steps);
    }
}

}  // namespace

namespace {

TEST(Journal, ChangedFileKeepsItsJournalAsideAndLaterDecisionsKeepItOffered)
{
    StateFolder state;
    ScratchFile scratch;
    {
        auto swd = scratch.open();
        Corrections session(*swd, scratch.file());
        edit("other/pb/note", "one")(*swd, session.history(), 0);
        session.journal_last();
    }
    {
        // "Decide later": nothing restored, nothing discarded; new corrections go to a new journal.
        auto swd = scratch.open();
        Corrections later(*swd, scratch.file());
        EXPECT_EQ(later.pending(), 1u);
        EXPECT_GT(later.pending_time_ms(), 0);
    }
    {
        auto swd = scratch.open();
        Corrections again(*swd, scratch.file());
        EXPECT_EQ(again.pending(), 1u);
        EXPECT_EQ(again.stale(), 0u);
    }
    std::string bytes = read_bytes(scratch.file());
    write_bytes(scratch.file(), bytes + " ");
    auto swd = scratch.open();
    Corrections changed(*swd, scratch.file());
    EXPECT_EQ(changed.pending(), 0u);
    EXPECT_EQ(changed.stale(), 1u);
    EXPECT_EQ(journals_of(stale_journal_folder(), identify_file(scratch.file()).path).size(), 1u);
}

TEST(Journal, DiscardRemovesItAndAWholeSaveEndsIt)
{
    StateFolder state;
    ScratchFile scratch;
    const std::string canonical = identify_file(scratch.file()).path;
    {
        auto swd = scratch.open();
        Corrections session(*swd, scratch.file());
        edit("other/pb/note", "one")(*swd, session.history(), 0);
        session.journal_last();
        EXPECT_EQ(journals_of(journal_folder(), canonical).size(), 1u);
    }
    {
        auto swd = scratch.open();
        Corrections next(*swd, scratch.file());
        ASSERT_EQ(next.pending(), 1u);
        next.discard();
        EXPECT_EQ(journals_of(journal_folder(), canonical).size(), 0u);
        edit("other/pb/note", "two")(*swd, next.history(), 0);
        next.journal_last();
        write_file_replacing(scratch.file(), [&](const ChunkSink& sink) { swd->get_swd_generator(sink, false); });
        next.saved(scratch.file(), true);
        EXPECT_EQ(journals_of(journal_folder(), canonical).size(), 0u);
    }
    auto swd = scratch.open();
    Corrections after(*swd, scratch.file());
    EXPECT_EQ(after.pending(), 0u);
}

TEST(Journal, UnwritableStateFolderLeavesCorrectionsUnprotected)
{
    StateFolder state;
    ScratchFile scratch;
    write_bytes((state.path() / "wimdesk").string(), "a file where the folder should be");
    auto swd = scratch.open();
    Corrections session(*swd, scratch.file());
    EXPECT_NE(session.unprotected(), "");
    edit("other/pb/note", "one")(*swd, session.history(), 0);
    session.journal_last();
    EXPECT_TRUE(session.history().can_undo());
}

TEST(InstanceLock, OneHolderAtATimeNamedByHostAndProcess)
{
    StateFolder state;
    std::string holder;
    {
        InstanceLock first("/data/site.swd");
        ASSERT_TRUE(first.held());
        InstanceLock second("/data/site.swd");
        EXPECT_FALSE(second.held());
        holder = second.holder();
        EXPECT_TRUE(InstanceLock("/data/other.swd").held());
    }
    EXPECT_NE(holder.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << holder;
    EXPECT_TRUE(InstanceLock("/data/site.swd").held());  // released with its holder
}

}  // namespace
