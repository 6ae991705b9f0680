// The costs of safe corrections against their peers, on one file:
//   undo and redo of a correction against the correction itself (in memory, and with the journal);
//   a journal append against a bare write + fsync (and fdatasync) of the same bytes;
//   restoring ENTRIES journal entries against opening the file.
// Prints seconds and ratios from one run; never fails on a timing.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "corrections.h"
#include "error.h"
#include "state_folder.h"
#include "stopwatch.h"
#include "utilities.h"

using namespace wimdesk;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string weight_path(std::mt19937& random) { return "wim/acws/w[" + std::to_string(1 + random() % 2) + "]"; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_corrections FILE.swd STATE_FOLDER_ON_DISK [ENTRIES]\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string disk_state = argv[2];
    const size_t entries = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 10000;
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string catalogue = folder + "/vehicle_classes.conf";
    ::setenv("XDG_STATE_HOME", disk_state.c_str(), 1);

    std::unique_ptr<SWD> doc;
    const double open = seconds([&] { doc = std::make_unique<SWD>(path, catalogue); });
    std::printf("vehicles: %zu, opened in %.3f s\n", doc->vehicles.size(), open);
    std::mt19937 random(7);
    const long long n = static_cast<long long>(doc->length());

    // --- 1. undo and redo against the correction ---
    std::vector<double> edit_mem, undo_mem, redo_mem, edit_j, undo_j, redo_j, divide_mem, undivide_mem;
    {
        Corrections session(*doc, path);
        History& h = session.history();
        for (int i = 0; i < 200; ++i) {
            const long long row = random() % n;
            const std::string tag = weight_path(random);
            const VehicleId id = doc->vehicle_id(row);
            edit_mem.push_back(seconds([&] {
                h.record_edit(
                    id, [&] { doc->edit_text(row, tag, std::to_string(3 + i % 5), true); }, "edit");
            }));
            undo_mem.push_back(seconds([&] { h.undo({}); }));
            redo_mem.push_back(seconds([&] { h.redo({}); }));
            edit_j.push_back(seconds([&] {
                h.record_edit(
                    id, [&] { doc->edit_text(row, tag, std::to_string(4 + i % 5), true); }, "edit");
                session.journal_last();
            }));
            undo_j.push_back(seconds([&] {
                h.undo({});
                session.journal_last();
            }));
            redo_j.push_back(seconds([&] {
                h.redo({});
                session.journal_last();
            }));
        }
        for (int tries = 0; tries < 2000 && divide_mem.size() < 10; ++tries) {
            const long long row = random() % n;
            const double at = 1.5 + double(random() % 80) / 10.0;
            try {
                doc->check_divide_vehicle(row, at);
            } catch (const Error&) {
                continue;
            }
            const VehicleId id = doc->vehicle_id(row);
            divide_mem.push_back(seconds([&] {
                h.record_division(
                    id,
                    [&] {
                        doc->divide_vehicle(row, at);
                        return doc->vehicle_id(row + 1);
                    },
                    "divide");
            }));
            undivide_mem.push_back(seconds([&] { h.undo({}); }));
            h.redo({});
        }
        if (!session.unprotected().empty()) std::printf("journal: %s\n", session.unprotected().c_str());
    }

    // --- 2. a journal append against a bare write + fsync of the same bytes ---
    std::vector<double> append, bare_fsync, bare_fdatasync;
    {
        make_folders(disk_state);
        const std::string jpath = disk_state + "/bench.journal", bare = disk_state + "/bench.bare";
        std::remove(jpath.c_str());
        std::remove(bare.c_str());
        JournalWriter writer = JournalWriter::create(jpath, identify_file(path));
        JournalEntry entry;
        JournalChange change;
        change.key = 1;
        change.bytes = vehicle_bytes(doc->doc, doc->vehicles[0]);
        entry.changes.push_back(change);
        // the frame's size: length, payload (tag, time, count, kind, three keys, the checksum,
        // two texts), check
        const size_t frame = 4 + 1 + 8 + 8 + 1 + 24 + 8 + 8 + change.bytes.size() + 8 + 8;
        const std::string bytes(frame, 'x');
        const int fd = ::open(bare.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        for (int i = 0; i < 200; ++i) {
            append.push_back(seconds([&] { writer.append(entry); }));
            bare_fsync.push_back(seconds([&] {
                if (::write(fd, bytes.data(), bytes.size()) < 0 || ::fsync(fd) != 0) std::perror("bare");
            }));
            bare_fdatasync.push_back(seconds([&] {
                if (::write(fd, bytes.data(), bytes.size()) < 0 || ::fdatasync(fd) != 0) std::perror("bare");
            }));
        }
        ::close(fd);
        std::printf("frame of %zu bytes\n", frame);
    }

    // --- 3. restoring `entries` entries against opening the file ---
    double restore = 0, reopen = 0;
    {
        const char* fast = "/dev/shm/wimdesk-bench-state";  // writing the journal is not measured here
        ::setenv("XDG_STATE_HOME", fast, 1);
        doc.reset();
        doc = std::make_unique<SWD>(path, catalogue);
        {
            Corrections session(*doc, path);
            for (size_t i = 0; i < entries; ++i) {
                const long long row = random() % n;
                const std::string tag = weight_path(random);
                session.history().record_edit(
                    doc->vehicle_id(row), [&] { doc->edit_text(row, tag, std::to_string(1 + i % 9), true); }, "edit");
                session.journal_last();
            }
        }
        doc.reset();
        reopen = seconds([&] { doc = std::make_unique<SWD>(path, catalogue); });
        std::vector<VehicleId> changed;
        size_t restored = 0;
        restore = seconds([&] {
            Corrections next(*doc, path);
            restored = next.restore({}, changed).restored;
            next.discard();
        });
        std::printf("restored %zu of %zu entries\n", restored, entries);
    }

    auto us = [](double s) { return s * 1e6; };
    std::printf("\n%-46s %12s\n", "measure (median of 200)", "microseconds");
    std::printf("%-46s %12.1f\n", "correction (weight edit), in memory", us(median(edit_mem)));
    std::printf("%-46s %12.1f\n", "undo of it, in memory", us(median(undo_mem)));
    std::printf("%-46s %12.1f\n", "redo of it, in memory", us(median(redo_mem)));
    std::printf("%-46s %12.1f\n", "correction with the journal", us(median(edit_j)));
    std::printf("%-46s %12.1f\n", "undo with the journal", us(median(undo_j)));
    std::printf("%-46s %12.1f\n", "redo with the journal", us(median(redo_j)));
    std::printf("%-46s %12.1f\n", "division, in memory (median of up to 10)", us(median(divide_mem)));
    std::printf("%-46s %12.1f\n", "undo of the division", us(median(undivide_mem)));
    std::printf("%-46s %12.1f\n", "journal append", us(median(append)));
    std::printf("%-46s %12.1f\n", "bare write + fsync", us(median(bare_fsync)));
    std::printf("%-46s %12.1f\n", "bare write + fdatasync", us(median(bare_fdatasync)));
    std::printf("%-46s %12.3f s\n", "open the file", reopen);
    std::printf("%-46s %12.3f s\n", "restore the entries (with finding the journal)", restore);
    std::printf("\nratios\n");
    std::printf("  undo / correction, in memory:             %.2f\n", median(undo_mem) / median(edit_mem));
    std::printf("  redo / correction, in memory:             %.2f\n", median(redo_mem) / median(edit_mem));
    std::printf("  undo / correction, with the journal:      %.2f\n", median(undo_j) / median(edit_j));
    std::printf("  redo / correction, with the journal:      %.2f\n", median(redo_j) / median(edit_j));
    std::printf("  undo of a division / the division:        %.2f\n", median(undivide_mem) / median(divide_mem));
    std::printf("  journal append / bare write + fsync:      %.2f\n", median(append) / median(bare_fsync));
    std::printf("  journal append / bare write + fdatasync:  %.2f\n", median(append) / median(bare_fdatasync));
    std::printf("  restoring %zu entries / opening:          %.3f\n", entries, restore / reopen);
    return 0;
}
