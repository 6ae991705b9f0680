// The journal: entries survive as written, damage cuts at the last complete entry, and a
// replay onto the freshly opened file gives the document of the session before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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
        const RestoreReport report = next.restore({}, changed);
        EXPECT_EQ(report.restored, steps);
        // every step's checksums of its vehicles match the replay: undo, redo, division, revert
        EXPECT_TRUE(report.refused.empty()) << report.refused.front();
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

namespace {

// --- every kept journal is offered, and each of its entries checked against its vehicle ---

// A session that sets the lane of the vehicles in `rows` and ends as a crash ends: its journal
// stays. With `later`, the journals it finds are put off first ("decide later").
void crashed_session(const ScratchFile& scratch, const std::vector<std::pair<long long, std::string>>& lanes,
                     bool later = false)
{
    auto swd = scratch.open();
    Corrections session(*swd, scratch.file());
    while (later && session.offered()) session.later();
    for (const auto& [row, text] : lanes) {
        edit("wim/lane", text)(*swd, session.history(), row);
        session.journal_last();
    }
    ASSERT_EQ(session.unprotected(), "");
}

std::string lane_of(const SWD& swd, long long row) { return std::get<std::string>(swd.get_text(row, {"wim/lane", 0})); }

std::string note_of(const SWD& swd, long long row)
{
    return std::get<std::string>(swd.get_text(row, {"other/pb/note", 0}));
}

TEST(KeptJournals, EveryOneIsOfferedOldestFirstUntilRestoredOrDiscarded)
{
    StateFolder state;
    ScratchFile scratch;
    const std::string canonical = identify_file(scratch.file()).path;
    crashed_session(scratch, {{0, "7"}});
    crashed_session(scratch, {{1, "8"}, {2, "8"}}, true);
    const std::vector<std::string> journals = journals_of(journal_folder(), canonical);
    ASSERT_EQ(journals.size(), 2u);

    auto swd = scratch.open();
    Corrections next(*swd, scratch.file());
    EXPECT_EQ(next.undecided(), 2u);
    ASSERT_NE(next.offered(), nullptr);
    EXPECT_EQ(next.offered()->path, journals[0]);
    EXPECT_EQ(next.offered_place(), 1u);
    EXPECT_EQ(next.pending(), 1u);
    next.later();  // put off: the newer one is offered, the older stays undecided
    EXPECT_EQ(next.offered()->path, journals[1]);
    EXPECT_EQ(next.offered_place(), 2u);
    EXPECT_EQ(next.pending(), 2u);
    next.later();
    EXPECT_EQ(next.offered(), nullptr);
    EXPECT_EQ(next.pending(), 0u);
    EXPECT_EQ(next.undecided(), 2u);
    next.offer_again();
    EXPECT_EQ(next.offered()->path, journals[0]);

    std::vector<VehicleId> changed;
    EXPECT_EQ(next.restore({}, changed).restored, 1u);
    EXPECT_EQ(next.offered()->path, journals[1]);
    EXPECT_EQ(next.restore({}, changed).restored, 2u);
    EXPECT_EQ(next.undecided(), 0u);
    EXPECT_EQ(lane_of(*swd, 0), "7");
    EXPECT_EQ(lane_of(*swd, 1), "8");
    EXPECT_EQ(next.history().size(), 3u);
    // Both live on in this session's journal alone.
    const std::vector<std::string> after = journals_of(journal_folder(), canonical);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(read_journal(after[0]).count, 3u);
}

TEST(KeptJournals, ASaveOverTheirFilePutsTheUndecidedAsideAnotherFileLeavesThem)
{
    StateFolder state;
    ScratchFile scratch;
    const std::string canonical = identify_file(scratch.file()).path;
    for (bool same_file : {true, false}) {
        SCOPED_TRACE(same_file ? "save" : "save as");
        crashed_session(scratch, {{0, "9"}});
        auto swd = scratch.open();
        Corrections session(*swd, scratch.file());
        ASSERT_EQ(session.undecided(), 1u);
        session.later();
        edit("wim/lane", "6")(*swd, session.history(), 3);
        session.journal_last();
        const std::string target = same_file ? scratch.file() : scratch.path + "/other.swd";
        write_file_replacing(target, [&](const ChunkSink& sink) { swd->get_swd_generator(sink, false); });
        EXPECT_EQ(session.saved(target, true), same_file ? 1u : 0u);
        EXPECT_EQ(session.undecided(), 0u);
        EXPECT_EQ(journals_of(journal_folder(), canonical).size(), same_file ? 0u : 1u);
        EXPECT_EQ(journals_of(stale_journal_folder(), canonical).size(), 1u);
        if (same_file) {
            EXPECT_EQ(session.stale(), 1u);
        }
    }
    // The file saved as another is still the one the journal of the second round fits: it is
    // offered there again.
    auto swd = scratch.open();
    Corrections again(*swd, scratch.file());
    EXPECT_EQ(again.undecided(), 1u);
    EXPECT_EQ(again.pending(), 1u);
}

// A file edited in place with its modification time put back, two vehicle lines of the same
// length swapped where the identity hashes nothing: the identity matches, the vehicles do not.
TEST(KeptJournals, AnEntryWhoseVehicleChangedInPlaceIsRefusedNamingIt)
{
    StateFolder state;
    const ScratchFolder folder("journal");
    const std::string file = folder.path + "/many.swd";
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i) {
        char line[320];
        std::snprintf(line, sizeof line,
                      "      <vehicle><wim><ts>2021-05-03-%02d-%02d-%02d-000</ts><lane>1</lane><cls>40</cls>"
                      "<naxles>3</naxles><axgrps>12</axgrps><gvw>170</gvw><acws><w>50</w><w>60</w><w>60</w></acws>"
                      "<ads><d>3.0</d><d>1.3</d></ads></wim><other><pb><note>n%04d</note></pb></other></vehicle>\n",
                      i / 3600, i / 60 % 60, i % 60, i);
        lines.emplace_back(line);
    }
    const auto write_lines = [&] {
        std::string bytes = "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>Many</name>\n"
                            "    <vehicles>\n";
        for (const std::string& l : lines) bytes += l;
        write_bytes(file, bytes + "    </vehicles>\n  </site>\n</swd>\n");
    };
    write_lines();
    const auto open = [&] { return std::make_unique<SWD>(file, DIR + "vehicle_classes.conf"); };
    {
        auto swd = open();
        Corrections session(*swd, file);
        edit("other/pb/note", "checked")(*swd, session.history(), 999);  // vehicle 1000
        session.journal_last();
        edit("other/pb/note", "checked")(*swd, session.history(), 1500);
        session.journal_last();
    }
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    std::swap(lines[999], lines[1000]);
    write_lines();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    auto swd = open();
    Corrections next(*swd, file);
    ASSERT_EQ(next.pending(), 2u);  // the identity of the file cannot tell
    std::vector<VehicleId> changed;
    const RestoreReport report = next.restore({}, changed);
    EXPECT_EQ(report.restored, 1u);
    ASSERT_EQ(report.refused.size(), 1u);
    EXPECT_NE(report.refused[0].find("vehicle 1000 of the file (2021-05-03-00-16-40-000)"), std::string::npos)
        << report.refused[0];
    EXPECT_EQ(note_of(*swd, 999), "n1000");  // the vehicle now in its place keeps its own note
    EXPECT_EQ(note_of(*swd, 1000), "n0999");
    EXPECT_EQ(note_of(*swd, 1500), "checked");
    EXPECT_EQ(next.restore_lost(), 1u);
}

// What an older program left holds no checksums: it is read, but kept aside, never applied.
TEST(KeptJournals, AJournalOfTheFirstFormatIsKeptAsideWithItsReason)
{
    StateFolder state;
    ScratchFile scratch;
    const FileIdentity identity = identify_file(scratch.file());
    make_folders(journal_folder());
    const std::string path = new_journal_path(identity.path);
    {
        auto swd = scratch.open();
        edit("other/pb/note", "old")(*swd, *std::make_unique<History>(*swd), 0);
        JournalEntry entry = entry_of(5, {vehicle_bytes(swd->doc, swd->vehicle_at(0))});
        JournalWriter writer = JournalWriter::create(path, identity, 1);
        writer.append(entry);
    }
    const JournalContents old = read_journal(path);
    EXPECT_EQ(old.version, 1);
    ASSERT_EQ(old.entries.size(), 1u);
    EXPECT_NE(old.entries[0].changes[0].bytes.find("<note>old</note>"), std::string::npos);

    auto swd = scratch.open();
    Corrections session(*swd, scratch.file());
    EXPECT_EQ(session.pending(), 0u);
    EXPECT_EQ(session.undecided(), 0u);
    EXPECT_EQ(session.stale(), 1u);
    ASSERT_EQ(session.notes().size(), 1u);
    EXPECT_NE(session.notes()[0].find("earlier version"), std::string::npos) << session.notes()[0];
    EXPECT_EQ(note_of(*swd, 0), "first");
}

// --- reading with bounds ---

TEST(JournalBounds, AJournalIsReadOnlyUpToItsBoundsWhateverItHolds)
{
    StateFolder state;
    ScratchFile scratch;
    const std::string path = (state.path() / "j.journal").string();
    const FileIdentity identity = identify_file(scratch.file());
    {
        JournalWriter writer = JournalWriter::create(path, identity);
        for (int i = 0; i < 40; ++i) writer.append(entry_of(i, {std::string(1000, 'x')}));
    }
    const JournalContents whole = read_journal(path);
    ASSERT_EQ(whole.count, 40u);

    // Cut at a bound: the entries that end within it, and the word that it goes on.
    JournalBounds small;
    small.total = whole.ends[9] + 10;
    const JournalContents cut = read_journal(path, small);
    EXPECT_EQ(cut.count, 10u);
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.lost, 0u);
    EXPECT_LE(cut.read, small.total + 16);
    EXPECT_FALSE(read_journal(path).cut);

    // Counted, not kept.
    const JournalContents counted = read_journal(path, {}, false);
    EXPECT_EQ(counted.count, 40u);
    EXPECT_TRUE(counted.entries.empty());
    EXPECT_EQ(counted.last_ms, 39);

    // A valid head, then 3 GB of zeros (sparse: no disk is used): the zeros are damage, and of
    // them only the window searched for lost frames is read.
    const std::string head = read_bytes(path);
    ASSERT_EQ(::truncate(path.c_str(), off_t(3) << 30), 0);
    const JournalContents zeros = read_journal(path);
    EXPECT_EQ(zeros.count, 40u);
    EXPECT_EQ(zeros.lost, 1u);
    EXPECT_FALSE(zeros.cut);
    EXPECT_LE(zeros.read, whole.good_bytes + JournalBounds{}.scan + 64);

    // A length that claims a gigabyte is damage, read no further.
    std::string bytes = head;
    bytes += std::string("\xff\xff\xff\x3f", 4) + std::string(100, 'y');
    write_bytes(path, bytes);
    const JournalContents claimed = read_journal(path);
    EXPECT_EQ(claimed.count, 40u);
    EXPECT_EQ(claimed.lost, 1u);
    EXPECT_LE(claimed.read, bytes.size() * 2);
}

TEST(JournalBounds, ARestoreOfAJournalReadOnlyInPartKeepsItAside)
{
    StateFolder state;
    ScratchFile scratch;
    crashed_session(scratch, {{0, "9"}});
    const std::string canonical = identify_file(scratch.file()).path;
    const std::string journal = journals_of(journal_folder(), canonical).at(0);
    write_bytes(journal, read_bytes(journal) + std::string(4096, '\0'));  // a torn tail

    auto swd = scratch.open();
    Corrections next(*swd, scratch.file());
    ASSERT_EQ(next.pending(), 1u);
    EXPECT_EQ(next.offered()->lost, 1u);
    std::vector<VehicleId> changed;
    const RestoreReport report = next.restore({}, changed);
    EXPECT_EQ(report.restored, 1u);
    EXPECT_EQ(report.lost, 1u);
    EXPECT_TRUE(report.kept_aside);
    EXPECT_EQ(journals_of(stale_journal_folder(), canonical).size(), 1u);
    EXPECT_EQ(lane_of(*swd, 0), "9");
}

TEST(JournalBounds, AJournalWithoutOneCompleteEntryIsKeptAsideNotOffered)
{
    StateFolder state;
    ScratchFile scratch;
    const FileIdentity identity = identify_file(scratch.file());
    make_folders(journal_folder());
    const std::string path = new_journal_path(identity.path);
    JournalWriter::create(path, identity);
    write_bytes(path, read_bytes(path) + "torn");
    auto swd = scratch.open();
    Corrections session(*swd, scratch.file());
    EXPECT_EQ(session.undecided(), 0u);
    EXPECT_EQ(session.stale(), 1u);
    ASSERT_EQ(session.notes().size(), 1u);
    EXPECT_NE(session.notes()[0].find("holds no complete correction"), std::string::npos) << session.notes()[0];
}

// --- links in the state folder ---

TEST(StateFiles, LockAndJournalsNeverFollowALinkNorTruncateAnotherName)
{
    StateFolder state;
    ScratchFile scratch;
    const std::string canonical = identify_file(scratch.file()).path;
    const std::string precious = scratch.path + "/precious.txt";
    write_bytes(precious, "the operator's own notes\n");
    make_folders(state_folder() + "/locks");
    const std::string lock = state_folder() + "/locks/" + hex_text(sha256(canonical)).substr(0, 32) + ".lock";

    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        std::remove(lock.c_str());
        ASSERT_EQ(hard ? ::link(precious.c_str(), lock.c_str()) : ::symlink(precious.c_str(), lock.c_str()), 0);
        try {
            InstanceLock taken(canonical);
            ADD_FAILURE() << "the lock was taken through the link";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(hard ? "other names" : "symbolic link"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(lock), std::string::npos) << e.what();
        }
        EXPECT_EQ(read_bytes(precious), "the operator's own notes\n");
        // The window hears of it; the corrections work, unprotected.
        auto swd = scratch.open();
        Corrections session(*swd, scratch.file());
        EXPECT_NE(session.unprotected().find(lock), std::string::npos) << session.unprotected();
        EXPECT_EQ(session.locked_by(), "");
    }
    std::remove(lock.c_str());

    // A link named as a journal of the file, to a valid journal elsewhere: not read, moved aside
    // as it is (the link, not what it names), with the reason.
    crashed_session(scratch, {{0, "5"}});
    const std::string journal = journals_of(journal_folder(), canonical).at(0);
    const std::string outside = scratch.path + "/outside.journal";
    ASSERT_EQ(std::rename(journal.c_str(), outside.c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), journal.c_str()), 0);
    const std::string kept = read_bytes(outside);
    auto swd = scratch.open();
    Corrections session(*swd, scratch.file());
    EXPECT_EQ(session.pending(), 0u);
    ASSERT_EQ(session.notes().size(), 1u);
    EXPECT_NE(session.notes()[0].find("symbolic link"), std::string::npos) << session.notes()[0];
    EXPECT_EQ(read_bytes(outside), kept);
    EXPECT_THROW(
        {
            bool cut = false;
            read_own_file(journal, 100, cut);
        },
        Error);
}

}  // namespace
