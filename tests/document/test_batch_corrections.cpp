// A vehicle a batch correction changed, put back from its log's line into the document of the
// file the batch wrote: as one step of the history and of its journal.
#include <gtest/gtest.h>

#include <fstream>

#include "batch_corrections.h"
#include "corrections.h"
#include "error.h"
#include "files.h"
#include "history_fixture.h"
#include "replacing_file.h"
#include "scratch_folder.h"
#include "tag_path.h"
#include "vehicle_boundaries.h"

namespace {

using namespace history_fixture;
using editing_fixture::DIR;

// The fixture corrected in `row` as a batch does it, saved as `written`, and the log's line of it.
struct Batch {
    ScratchFolder folder{"batch"};
    std::string read = DIR + "vehicles.swd";
    std::string written = folder.file("vehicles.swd");
    std::string read_as_saved;  // the file read, opened and saved without a correction
    std::string written_bytes;
    LoggedVehicle line;

    Batch(long long row, const Correction& correction, bool divides, const std::string& field)
    {
        std::filesystem::copy_file(DIR + "vehicle_classes.conf", folder.file("vehicle_classes.conf"));
        auto swd = editing_fixture::open_fixture();
        read_as_saved = saved(*swd);
        const std::string bytes = read_text(read);
        const VehicleElement span = scan_vehicle_boundaries(bytes).vehicles.at(size_t(row));
        History history(*swd);
        correction(*swd, history, row);
        write_file_replacing(written, [&](const ChunkSink& sink) { swd->get_swd_generator(sink, false); });
        written_bytes = read_text(written);
        line.position = size_t(row) + 1;
        // Where the save wrote the vehicle and its division's rear part (in time order).
        const std::vector<size_t> order = swd->save_order(false);
        for (VehicleId id : {swd->vehicle_id(row), divides ? swd->vehicle_id(row + 1) : VehicleId{0}})
            for (size_t i = 0; id && i < order.size(); ++i)
                if (SWD::id_of(swd->vehicles[order[i]]) == id) line.output_positions.push_back(i + 1);
        line.time = find_text(swd->vehicle_at(row), "wim/ts");
        line.lane = find_text(swd->vehicle_at(row), "wim/lane");
        line.original = bytes.substr(span.begin, span.end - span.begin);
        for (size_t part = 1; part <= line.output_positions.size(); ++part)
            line.changed.push_back({field, find_text(swd->vehicle_at(row + long(part) - 1), field), part});
    }
    std::unique_ptr<SWD> open_written() const
    {
        return std::make_unique<SWD>(written, folder.file("vehicle_classes.conf"));
    }
};

struct Case {
    const char* name;
    long long row;
    Correction correction;
    bool divides;
    const char* field;  // one the correction changed
};

const Case CASES[] = {
    {"a deleted axle", 4, axle_edit("delete", 1), false, "wim/naxles"},
    {"a value", 0, edit("wim/acws/w[2]", "9.81"), false, "wim/acws/w[2]"},
    {"a division merged back", 5, division(7.0), true, "wim/naxles"},
};

TEST(BatchCorrections, PuttingBackGivesTheFileReadAndItsUndoTheFileWritten)
{
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        Batch batch(c.row, c.correction, c.divides, c.field);
        ASSERT_NE(batch.written_bytes, batch.read_as_saved);
        auto swd = batch.open_written();
        const size_t rows = swd->length();
        History history(*swd);
        ASSERT_NO_THROW(check_logged_vehicle(*swd, batch.line));
        EXPECT_FALSE(logged_vehicle_put_back(*swd, batch.line));
        EXPECT_TRUE(logged_correction_in_place(*swd, batch.line));
        // The file the batch read holds none of it.
        EXPECT_FALSE(logged_correction_in_place(*editing_fixture::open_fixture(), batch.line));

        EXPECT_EQ(put_back_logged_vehicle(*swd, history, batch.line, "putting back", {}),
                  std::vector<VehicleId>{batch.line.position});
        EXPECT_EQ(saved(*swd), batch.read_as_saved);
        EXPECT_EQ(swd->length(), rows - (c.divides ? 1 : 0));
        EXPECT_TRUE(logged_vehicle_put_back(*swd, batch.line));
        EXPECT_FALSE(logged_correction_in_place(*swd, batch.line));
        EXPECT_EQ(history.size(), 1u);
        EXPECT_EQ(history.undo_text(), "putting back");
        EXPECT_THROW(put_back_logged_vehicle(*swd, history, batch.line, "again", {}), Error);
        EXPECT_EQ(history.size(), 1u);

        // Undone, the batch's correction stands again, the rear part in its row after the front.
        history.undo({});
        EXPECT_EQ(saved(*swd), batch.written_bytes);
        EXPECT_EQ(swd->length(), rows);
        EXPECT_EQ(swd->row_of_vehicle(batch.line.output_positions.back()),
                  c.row + static_cast<long long>(batch.line.output_positions.size()) - 1);
        ASSERT_EQ(batch.line.output_positions.size(), c.divides ? 2u : 1u);
        EXPECT_FALSE(logged_vehicle_put_back(*swd, batch.line));
        EXPECT_TRUE(logged_correction_in_place(*swd, batch.line));
        history.redo({});
        EXPECT_EQ(saved(*swd), batch.read_as_saved);
    }
}

TEST(BatchCorrections, ALineThatDoesNotFitIsRefusedSayingWhyAndChangesNothing)
{
    struct Misfit {
        const char* name;
        std::function<void(LoggedVehicle&)> change;
        const char* message;
        const char* detail;
    } misfits[] = {
        {"another time", [](LoggedVehicle& l) { l.time = "2020-01-01-00-00-00-000"; }, "The log does not fit this file",
         "the log's line of vehicle 6 says time \"2020-01-01-00-00-00-000\""},
        {"another lane", [](LoggedVehicle& l) { l.lane = "9"; }, "The log does not fit this file", "lane \"9\""},
        {"a position the file does not have", [](LoggedVehicle& l) { l.output_positions.back() = 4000; },
         "The log does not fit this file", "names position 4000, which this file does not have"},
        {"no position", [](LoggedVehicle& l) { l.output_positions.clear(); }, "The log does not fit this file",
         "gives no place"},
        {"no element", [](LoggedVehicle& l) { l.original = "<vehicle><wim>"; },
         "The log's text of vehicle 6 cannot be read", "no single XML element"},
        {"another element", [](LoggedVehicle& l) { l.original = "<site/>"; },
         "The log's text of vehicle 6 cannot be read", "no vehicle element"},
    };
    Batch batch(5, division(7.0), true, "wim/naxles");
    for (const Misfit& m : misfits) {
        SCOPED_TRACE(m.name);
        auto swd = batch.open_written();
        History history(*swd);
        LoggedVehicle line = batch.line;
        m.change(line);
        try {
            put_back_logged_vehicle(*swd, history, line, "putting back", {});
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), m.message);
            EXPECT_NE(e.detail().find(m.detail), std::string::npos) << e.detail();
        }
        EXPECT_EQ(saved(*swd), batch.written_bytes);
        EXPECT_EQ(history.size(), 0u);
    }
}

TEST(BatchCorrections, ARevertAfterAMergeBackBringsTheRearVehicleBackAsOpened)
{
    Batch batch(5, division(7.0), true, "wim/naxles");
    const VehicleId front = batch.line.output_positions.front(), rear = batch.line.output_positions.back();
    auto swd = batch.open_written();
    const size_t rows = swd->length();
    History history(*swd);
    put_back_logged_vehicle(*swd, history, batch.line, "putting back", {});
    ASSERT_EQ(swd->length(), rows - 1);

    EXPECT_TRUE(history.revert(front, "revert", {}));
    EXPECT_EQ(saved(*swd), batch.written_bytes);
    EXPECT_EQ(swd->length(), rows);
    EXPECT_EQ(swd->row_of_vehicle(rear), swd->row_of_vehicle(front).value() + 1);
    EXPECT_FALSE(history.revert(front, "again", {}));
    history.undo({});
    EXPECT_EQ(saved(*swd), batch.read_as_saved);
    EXPECT_EQ(swd->length(), rows - 1);
    history.redo({});
    EXPECT_EQ(saved(*swd), batch.written_bytes);
}

TEST(BatchCorrections, AMergeBackAndItsUndoComeBackFromTheJournal)
{
    StateFolder state;
    Batch batch(5, division(7.0), true, "wim/naxles");
    const VehicleId rear = batch.line.output_positions.back();
    size_t rows = 0;
    {
        auto swd = batch.open_written();
        rows = swd->length();
        Corrections session(*swd, batch.written);
        put_back_logged_vehicle(*swd, session.history(), batch.line, "putting back", {});
        session.journal_last();
    }
    {
        auto swd = batch.open_written();
        Corrections next(*swd, batch.written);
        std::vector<VehicleId> changed;
        EXPECT_EQ(next.restore({}, changed).restored, 1u);
        EXPECT_EQ(saved(*swd), batch.read_as_saved);
        // The restored merge undone: the rear vehicle is back in the view, where the file has it.
        next.history().undo({});
        next.journal_last();
        EXPECT_EQ(saved(*swd), batch.written_bytes);
        EXPECT_EQ(swd->length(), rows);
        EXPECT_EQ(swd->row_of_vehicle(rear), 7);
    }
    auto swd = batch.open_written();
    Corrections last(*swd, batch.written);
    std::vector<VehicleId> changed;
    EXPECT_EQ(last.restore({}, changed).restored, 2u);
    EXPECT_EQ(saved(*swd), batch.written_bytes);
    // Back as a vehicle of the file, not as a part of a division.
    EXPECT_EQ(swd->divided_from(rear), 0u);
    EXPECT_FALSE(last.history().revert(batch.line.position, "revert", {}));
}

}  // namespace
