// The batch reader: results in file order while the workers go on, a bounded lead of the workers
// over the caller, and which failure a pass reports.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "codec_test_support.h"
#include "error.h"
#include "failure.h"
#include "swd_batches.h"

using namespace wimdesk;
using namespace wimdesk::testing;

namespace {

// Vehicle i (1-based) has lane i; `bad` (1-based, 0 for none) cannot be read.
std::string lanes_file(const ScratchFolder& folder, size_t count, size_t bad = 0)
{
    std::vector<std::string> lines;
    lines.reserve(count);
    for (size_t i = 1; i <= count; ++i)
        lines.push_back("<vehicle><wim><lane>" + (i == bad ? std::string("x") : std::to_string(i)) +
                        "</lane></wim></vehicle>");
    const std::string path = folder.file("lanes.swd");
    write_text(path, swd_text(lines));
    return path;
}

using Lanes = std::vector<long long>;

Lanes lanes_of(std::vector<VehicleRecord>& records, size_t)
{
    Lanes lanes;
    for (const VehicleRecord& r : records) lanes.push_back(std::get<long long>(*r.find("wim_lane")));
    return lanes;
}

TEST(BatchReader, HandsEveryVehicleOverInFileOrderAcrossManyBatches)
{
    ScratchFolder folder;
    const SwdVehicles vehicles(lanes_file(folder, 20000));
    ASSERT_EQ(vehicles.size(), 20000u);
    // Twice over the same map: a pass leaves the file readable for the next.
    for (int pass = 0; pass < 2; ++pass) {
        Lanes all;
        size_t last_progress = 0;
        vehicles.read<Lanes>(
            9.81, lanes_of,
            [&](Lanes& lanes, size_t first) {
                EXPECT_EQ(first, all.size());
                all.insert(all.end(), lanes.begin(), lanes.end());
            },
            [&](size_t done, size_t total) {
                EXPECT_EQ(total, 20000u);
                EXPECT_GT(done, last_progress);
                last_progress = done;
            });
        ASSERT_EQ(all.size(), 20000u);
        for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], (long long)(i + 1)) << i;
        EXPECT_EQ(last_progress, 20000u);
    }
}

TEST(BatchReader, WorkersStayABoundedWayAheadOfTheCaller)
{
    ScratchFolder folder;
    const SwdVehicles vehicles(lanes_file(folder, 40000));
    std::atomic<size_t> made{0};
    size_t made_while_held = 0, batches = 0;
    vehicles.read<Lanes>(
        9.81,
        [&](std::vector<VehicleRecord>& records, size_t first) {
            ++made;
            return lanes_of(records, first);
        },
        [&](Lanes&, size_t first) {
            ++batches;
            if (first != 0) return;
            // Holding the first batch: however fast the workers are, they must wait for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            made_while_held = made.load();
        });
    EXPECT_GT(batches, 100u);
    EXPECT_LT(made_while_held, batches / 2) << "the workers made the batches of the whole file in advance";
}

TEST(BatchReader, AnUnreadableVehicleWinsOverAFailureOfTheWork)
{
    ScratchFolder folder;
    struct Case {
        size_t bad;         // unreadable vehicle, 0 for none
        size_t work_fails;  // the work throws for the batch holding this vehicle, 0 for never
        size_t take_fails;  // the caller throws for the batch holding this vehicle, 0 for never
        std::string expected;
    } cases[] = {
        {19000, 0, 0, "Vehicle 19000: Cannot read wim_lane as an integer: 'x'"},
        {19000, 300, 0, "Vehicle 19000: Cannot read wim_lane as an integer: 'x'"},
        {19000, 0, 300, "Vehicle 19000: Cannot read wim_lane as an integer: 'x'"},
        {0, 300, 0, "work failed"},
        {0, 0, 300, "take failed"},
        {0, 5000, 300, "take failed"},
    };
    for (const Case& c : cases) {
        const SwdVehicles vehicles(lanes_file(folder, 20000, c.bad));
        size_t taken = 0;
        const std::string message = failure_message([&] {
            try {
                vehicles.read<Lanes>(
                    9.81,
                    [&](std::vector<VehicleRecord>& records, size_t first) {
                        if (c.work_fails && first < c.work_fails && c.work_fails <= first + records.size())
                            throw Error("work failed");
                        return lanes_of(records, first);
                    },
                    [&](Lanes& lanes, size_t first) {
                        if (c.take_fails && first < c.take_fails && c.take_fails <= first + lanes.size())
                            throw Error("take failed");
                        taken += lanes.size();
                    });
            } catch (const VehicleReadError& e) {
                throw Error("Vehicle " + std::to_string(e.vehicle + 1) + ": " + e.what());
            }
        });
        EXPECT_EQ(message, c.expected) << c.bad << " " << c.work_fails << " " << c.take_fails;
        EXPECT_LT(taken, 20000u);
        if (c.take_fails) {
            EXPECT_LT(taken, c.take_fails);
        }
    }
}

TEST(BatchReader, ChecksTheFileBeforeAnyPass)
{
    ScratchFolder folder;
    write_text(folder.file("cut.swd"), swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>"}).substr(0, 150));
    EXPECT_EQ(failure_message([&] { SwdVehicles v(folder.file("cut.swd")); }),
              "Cannot read " + folder.file("cut.swd") + ": the file is cut short after vehicle 1");
    write_text(folder.file("none.swd"), swd_text({}));
    const SwdVehicles none(folder.file("none.swd"));
    size_t calls = 0;
    none.read<Lanes>(9.81, lanes_of, [&](Lanes&, size_t) { ++calls; });
    EXPECT_EQ(calls, 0u);
}

}  // namespace
