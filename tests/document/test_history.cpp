// The correction history: undo and redo put back whole vehicles, byte for byte.
#include <gtest/gtest.h>

#include <random>

#include "error.h"
#include "files.h"
#include "history_fixture.h"
#include "replacing_file.h"

namespace {

using namespace history_fixture;
using editing_fixture::dump;
using editing_fixture::open_fixture;

TEST(History, UndoRestoresEveryKindOfCorrectionByteForByte)
{
    struct Case {
        const char* name;
        long long row;
        Correction correction;
    } cases[] = {
        {"weight of a group", 0, edit("wim/acws/w[2]", "9.81")},
        {"distance (the class follows)", 0, edit("wim/ads/d[2]", "2.5")},
        {"note", 0, edit("other/pb/note", "weighed twice")},
        {"delete an axle", 4, axle_edit("delete", 1)},
        {"split an axle", 4, axle_edit("split", 0)},
        {"add an axle", 4, axle_edit("add", 1.0)},
        {"divide", 5, division(7.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto swd = open_fixture();
        History history(*swd);
        const std::string before = saved(*swd), tree = dump(swd->xml);
        const VehicleId id = swd->vehicle_id(c.row);
        const size_t rows = swd->length();
        c.correction(*swd, history, c.row);
        const std::string after = saved(*swd);
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.can_undo());

        EXPECT_EQ(history.undo({}), std::vector<VehicleId>{id});
        EXPECT_EQ(saved(*swd), before);
        EXPECT_EQ(dump(swd->xml), tree);
        EXPECT_EQ(swd->length(), rows);
        EXPECT_EQ(swd->vehicle_id(c.row), id);
        EXPECT_FALSE(history.can_undo());
        EXPECT_TRUE(history.can_redo());

        history.redo({});
        EXPECT_EQ(saved(*swd), after);
        EXPECT_EQ(swd->vehicle_id(c.row), id);
        EXPECT_FALSE(history.can_redo());
    }
}

TEST(History, FailedCorrectionIsNoStep)
{
    auto swd = open_fixture();
    History history(*swd);
    const std::string before = dump(swd->xml);
    EXPECT_THROW(axle_edit("delete", 9)(*swd, history, 0), Error);
    EXPECT_THROW(division(0.1)(*swd, history, 0), Error);
    EXPECT_EQ(history.size(), 0u);
    EXPECT_FALSE(history.can_undo());
    EXPECT_EQ(dump(swd->xml), before);
}

// Long random runs of corrections, undos, redos, sorts and filters: undoing all gives the bytes
// of the file as opened, redoing all the bytes after every correction.
TEST(History, RandomRunsUndoToTheFileAndRedoToTheEnd)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto swd = open_fixture();
        History history(*swd);
        const std::string opened = saved(*swd);
        for (int i = 0; i < 60; ++i) {
            switch (random() % 6) {
            case 0: history.undo({}); break;
            case 1: history.redo({}); break;
            case 2: swd->sort_by_column(random() % 2 ? "wim/gvw" : "wim/naxles", 0); break;
            case 3:
                swd->filter_by_column({{"wim/lane", {std::string("1"), std::string("1")}}}, 0, random() % 2 == 0);
                break;
            default: random_correction(*swd, history, random);
            }
            ASSERT_EQ(swd->vehicles.size(), select_elements(swd->xml, "site/vehicles/vehicle").size());
        }
        while (history.can_redo()) history.redo({});
        const std::string end = saved(*swd);
        while (history.can_undo()) history.undo({});
        EXPECT_EQ(saved(*swd), opened);
        while (history.can_redo()) history.redo({});
        EXPECT_EQ(saved(*swd), end);
    }
}

TEST(History, UndoTellsTheRowsThatLeaveAndEnterTheView)
{
    auto swd = open_fixture();
    History history(*swd);
    division(7.0)(*swd, history, 5);
    std::vector<std::string> log;
    const RowNotices notices{[&](long long r) { log.push_back("removing " + std::to_string(r)); },
                             [&](long long r) { log.push_back("removed " + std::to_string(r)); },
                             [&](long long r) { log.push_back("inserting " + std::to_string(r)); },
                             [&](long long r) { log.push_back("inserted " + std::to_string(r)); }};
    history.undo(notices);
    history.redo(notices);
    EXPECT_EQ(log, (std::vector<std::string>{"removing 6", "removed 6", "inserting 6", "inserted 6"}));

    // With the front hidden by the filter the part comes back hidden too, and nothing is told.
    history.undo({});
    swd->filter_by_column({{"wim/lane", {std::string("9"), std::nullopt}}}, 0, false);
    log.clear();
    history.redo(notices);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(swd->length(), 0u);
}

TEST(History, RevertPutsTheVehicleBackAsOpenedAsOneStep)
{
    auto swd = open_fixture();
    History history(*swd);
    const std::string opened = saved(*swd);
    const VehicleId id = swd->vehicle_id(2);  // ten axles 1.2 m apart
    edit("wim/ads/d[1]", "1.25")(*swd, history, 2);
    division(5.0)(*swd, history, 2);
    division(2.0)(*swd, history, 3);  // the rear part divided again
    const std::string corrected = saved(*swd);
    EXPECT_NE(history.as_opened(id), nullptr);
    ASSERT_EQ(swd->length(), 9u);
    EXPECT_EQ(history.as_opened(swd->vehicle_id(3)), nullptr);
    EXPECT_THROW(history.revert(swd->vehicle_id(3), "revert", {}), Error);

    ASSERT_TRUE(history.revert(id, "revert", {}));
    EXPECT_EQ(saved(*swd), opened);
    EXPECT_EQ(history.undo_text(), "revert");
    EXPECT_FALSE(history.revert(id, "revert", {}));  // as opened already
    history.undo({});
    EXPECT_EQ(saved(*swd), corrected);
    history.redo({});
    EXPECT_EQ(saved(*swd), opened);
    EXPECT_FALSE(history.revert(swd->vehicle_id(1), "revert", {}));  // never touched
}

TEST(History, EqualisationAtOpeningIsRecorded)
{
    const std::string dir = std::string(WIMDESK_FIXTURES) + "/document/";
    SWD swd(dir + "document.swd", dir + "vehicle_classes.conf");
    ASSERT_EQ(swd.equalised.size(), 2u);
    EXPECT_EQ(swd.equalised[0].id, 1u);
    EXPECT_EQ(swd.equalised[0].weights, (std::vector<std::string>{"50", "58", "62"}));
    EXPECT_EQ(swd.equalised[1].id, 3u);
    EXPECT_EQ(swd.equalised[1].weights.size(), 10u);
    // Only the vehicles whose weights changed: in the edit fixture the ten-axle group of row 2.
    auto other = open_fixture();
    ASSERT_EQ(other->equalised.size(), 1u);
    EXPECT_EQ(other->equalised[0].id, 3u);
}

// A part made by division, or put back by a redo, takes its place among the vehicles next to
// its neighbour in its list; rows of a later list move one place on.
TEST(History, DivisionInTheFirstOfTwoListsKeepsEveryRowOnItsVehicle)
{
    ScratchFolder scratch;
    std::string text = read_text(editing_fixture::DIR + "vehicles.swd");
    size_t third = 0;
    for (int i = 0; i < 3; ++i) third = text.find("</vehicle>", third) + std::string("</vehicle>").size();
    text.insert(third, "\n    </vehicles>\n    <vehicles>");
    const std::string path = scratch.file("two_lists.swd");
    write_file_replacing(path, [&](const ChunkSink& sink) { sink(text); });
    SWD two(path, editing_fixture::DIR + "vehicle_classes.conf");
    auto one = open_fixture();
    auto rows = [](const SWD& swd) {
        std::vector<std::string> all;
        for (long long r = 0; r < static_cast<long long>(swd.length()); ++r)
            all.push_back(std::to_string(swd.vehicle_id(r)) + " " + dump(swd.vehicle_at(r)));
        return all;
    };
    const auto opened = rows(two);
    EXPECT_EQ(opened, rows(*one));

    History history(two), reference(*one);
    division(5.0)(two, history, 2);  // the last of the first list, ten axles 1.2 m apart
    division(5.0)(*one, reference, 2);
    const auto divided = rows(two);
    EXPECT_EQ(divided, rows(*one));
    ASSERT_EQ(divided.size(), opened.size() + 1);
    EXPECT_EQ(std::vector<std::string>(divided.begin() + 4, divided.end()),
              std::vector<std::string>(opened.begin() + 3, opened.end()));

    history.undo({});
    EXPECT_EQ(rows(two), opened);
    history.redo({});
    EXPECT_EQ(rows(two), divided);
}

}  // namespace
