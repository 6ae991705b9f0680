// What a correction re-classifies: the axle group string as opening reads it (one hexadecimal
// digit per group), the category beside the class, and the groups no digit can hold.
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing_fixture.h"
#include "error.h"
#include "replacing_file.h"
#include "scratch_folder.h"

using namespace wimdesk;
using namespace editing_fixture;

namespace {

// n axle distances of d metres, after `front`.
std::vector<std::string> spaced(std::vector<std::string> front, size_t n, const char* d)
{
    front.insert(front.end(), n, d);
    return front;
}

std::string vehicle(const std::string& cls, const std::string& axgrps, const std::vector<std::string>& d,
                    const std::string& cat = "")
{
    std::string w, ads;  // ten kN an axle
    for (size_t i = 0; i <= d.size(); ++i) w += "<w>10</w>";
    for (const std::string& x : d) ads += "<d>" + x + "</d>";
    return "<vehicle><wim><ts>2021-05-03-12-00-00-000</ts><lane>1</lane><naxles>" + std::to_string(d.size() + 1) +
           "</naxles><cls>" + cls + "</cls>" + cat + "<axconfig/><axgrps>" + axgrps + "</axgrps><gvw>" +
           std::to_string(10 * (d.size() + 1)) + "</gvw><acws>" + w + "</acws><ads>" + ads + "</ads></wim></vehicle>\n";
}

enum Row : long long { ELEVEN = 0, SIXTEEN, EIGHTEEN, TRUCK, CAR, TWO_CARS, PLAIN_CAR };

class Reclassification : public testing::Test {
protected:
    void SetUp() override
    {
        mkdir(folder.c_str(), 0700);
        std::filesystem::copy_file(DIR + "vehicle_classes.conf", folder + "/vehicle_classes.conf",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(path) << "<?xml version=\"1.0\" ?>\n<swd version=\"1\"><site><name>S</name><vehicles>\n" +
                                   vehicle("99", "1A", spaced({"3.0"}, 9, "1.2"), "<cat>5</cat>") +
                                   vehicle("99", "1F", spaced({"3.0"}, 14, "1.5")) +
                                   // Stored groups the catalogue does not give: 16 axles stand within a group's reach.
                                   vehicle("99", "882", spaced(spaced(spaced({}, 15, "1.5"), 1, "5.0"), 1, "1.5")) +
                                   vehicle("40", "12", {"3.0", "1.0"}, "<cat>4</cat>") +
                                   vehicle("10", "11", {"3.0"}, "<cat>1</cat>") +
                                   vehicle("99", "111", {"3.0", "6.0", "3.0"}, "<cat>0</cat>") +
                                   vehicle("10", "11", {"3.0"}) + "</vehicles></site></swd>\n";
        swd = std::make_unique<SWD>(path, folder + "/vehicle_classes.conf");
    }

    // Saved and opened again: the file a correction writes must open.
    std::unique_ptr<SWD> reopened()
    {
        write_file_replacing(path, [&](const ChunkSink& sink) { swd->get_swd_generator(sink, false); });
        return std::make_unique<SWD>(path, folder + "/vehicle_classes.conf");
    }

    ScratchFolder scratch{"reclassification"};
    std::string folder = scratch.file("site"), path = folder + "/data.swd";
    std::unique_ptr<SWD> swd;
};

TEST_F(Reclassification, GroupSizesAreWrittenAsOpeningReadsThem)
{
    swd->edit_text(ELEVEN, "wim/ads/d[1]", "3.1", true);
    EXPECT_EQ(find_text(swd->vehicle_at(ELEVEN), "wim/axgrps"), "1A");
    swd->add_axle(ELEVEN, 3.1 + 9 * 1.2 + 1.2);  // one more behind the group: eleven
    EXPECT_EQ(find_text(swd->vehicle_at(ELEVEN), "wim/axgrps"), "1B");

    auto again = reopened();
    EXPECT_EQ(find_text(again->vehicle_at(ELEVEN), "wim/axgrps"), "1B");
    EXPECT_EQ(find_text(again->vehicle_at(ELEVEN), "wim/naxles"), "12");

    // An edit reads the string as opening does: W5 lies in the group of eleven.
    again->edit_text(ELEVEN, "wim/acws/w[5]", "2", true);
    for (int a = 2; a <= 12; ++a)
        EXPECT_EQ(find_text(again->vehicle_at(ELEVEN), "wim/acws/w[" + std::to_string(a) + "]"), "19.62") << a;
    EXPECT_EQ(find_text(again->vehicle_at(ELEVEN), "wim/acws/w[1]"), "10.0");
}

TEST_F(Reclassification, AGroupOfMoreThanFifteenAxlesIsRefusedWithItsReason)
{
    struct Case {
        const char* what;
        Row row;
        std::function<void(SWD&)> edit;
        const char* message;
        const char* axles;  // of the group in the reason
    } cases[] = {
        {"distance", SIXTEEN, [](SWD& s) { s.edit_text(SIXTEEN, "wim/ads/d[1]", "1.5", true); },
         "Cannot set A1 to 1.5 m", "axles 1 to 16"},
        {"split", SIXTEEN, [](SWD& s) { s.split_axle(SIXTEEN, 5); }, "Cannot split this axle", "axles 2 to 17"},
        {"add", SIXTEEN, [](SWD& s) { s.add_axle(SIXTEEN, 3.0 + 14 * 1.5 + 1.5); }, "Axle too close", "axles 2 to 17"},
        {"delete", EIGHTEEN, [](SWD& s) { s.delete_axle(EIGHTEEN, 17); }, "Cannot remove that axle", "axles 1 to 16"},
        {"divide", EIGHTEEN, [](SWD& s) { s.divide_vehicle(EIGHTEEN, 15 * 1.5 + 2.5); }, "Cannot divide vehicle here",
         "axles 1 to 16"},
        {"divide, asked first", EIGHTEEN, [](SWD& s) { s.check_divide_vehicle(EIGHTEEN, 15 * 1.5 + 2.5); },
         "Cannot divide vehicle here", "axles 1 to 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Snapshot before = snapshot(*swd, c.row);
        try {
            c.edit(*swd);
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_NE(e.detail().find(std::string(c.axles) + " would form one axle group of 16 axles"),
                      std::string::npos)
                << e.detail();
            EXPECT_NE(e.detail().find("at most 15"), std::string::npos) << e.detail();
        }
        EXPECT_TRUE(snapshot(*swd, c.row) == before);
    }
}

TEST_F(Reclassification, TheCategoryFollowsTheClassWhereTheVehicleHasOne)
{
    struct Case {
        const char* what;
        Row row;
        std::function<void(SWD&)> edit;
        const char* cls;
        std::optional<std::string> cat;  // none: an empty element
    } cases[] = {
        // A car read as a truck with a ghost axle behind it.
        {"delete", TRUCK, [](SWD& s) { s.delete_axle(TRUCK, 2); }, "10", "1"},
        {"distance", CAR, [](SWD& s) { s.edit_text(CAR, "wim/ads/d[1]", "1.3", true); }, "30", "3"},
        {"split", CAR, [](SWD& s) { s.split_axle(CAR, 1); }, "99", std::nullopt},  // no class: no category
        {"add", CAR, [](SWD& s) { s.add_axle(CAR, 4.0); }, "40", "4"},
        {"unclassified", ELEVEN, [](SWD& s) { s.edit_text(ELEVEN, "wim/ads/d[1]", "3.1", true); }, "99", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.edit(*swd);
        EXPECT_EQ(find_text(swd->vehicle_at(c.row), "wim/cls"), c.cls);
        EXPECT_EQ(find_text(swd->vehicle_at(c.row), "wim/cat").value_or(""), c.cat.value_or(""));
    }

    // Both parts of a division: two cars read as one record.
    SetUp();
    swd->divide_vehicle(TWO_CARS, 6.0);
    for (long long row : {TWO_CARS + 0LL, TWO_CARS + 1LL}) {
        EXPECT_EQ(find_text(swd->vehicle_at(row), "wim/cls"), "10") << row;
        EXPECT_EQ(find_text(swd->vehicle_at(row), "wim/cat"), "1") << row;
    }

    // A vehicle without the element gets none.
    swd->edit_text(PLAIN_CAR + 1, "wim/ads/d[1]", "1.3", true);
    EXPECT_EQ(find_text(swd->vehicle_at(PLAIN_CAR + 1), "wim/cls"), "30");
    EXPECT_EQ(find_element(swd->vehicle_at(PLAIN_CAR + 1), "wim/cat"), nullptr);
}

}  // namespace
