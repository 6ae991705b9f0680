// `swdtool info`: the summary of a file opened as the application opens it.
#include <sys/stat.h>

#include "tool_run.h"

namespace {

const std::string FIXTURES = WIMDESK_FIXTURES;

class SwdtoolInfo : public SwdtoolTest {
protected:
    // A folder holding the data file and, optionally, a catalogue beside it.
    std::string folder_with(const std::string& swd, const char* catalogue)
    {
        static int folders = 0;  // unique across the tests of this process
        std::string folder = dir_ + "info" + std::to_string(folders++);
        mkdir(folder.c_str(), 0700);
        std::ofstream(folder + "/data.swd", std::ios::binary) << swd;
        if (catalogue) std::ofstream(folder + "/vehicle_classes.conf", std::ios::binary) << catalogue;
        return folder + "/data.swd";
    }
};

const char* const CATALOGUE = "[car_10]\ncategory = 1\naxle_configuration = C2\nmax_GVW__kN = 35\n"
                              "number_of_axles = 2\nmax_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n";

}  // namespace

TEST_F(SwdtoolInfo, SummarisesSiteTimesLanesAndClasses)
{
    std::string path = FIXTURES + "/document/document.swd";
    ToolRun r = run({"info", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "file: " + path +
                         "\nsite: Document test site\nvehicles: 6\n"
                         "first: 2021-05-03-12-34-56-5\nlast: 2021-05-04-11-00-00-000\n"
                         "lanes: 01=1 1=3 2=1\nclasses: 11=1\n");
}

TEST_F(SwdtoolInfo, EqualisesGroupWeightsAsTheAppDoes)
{
    // Opening equalises the tandem; the summary still opens and counts the vehicle.
    std::string path =
        folder_with("<swd version=\"1\"><site><name>S</name><vehicles>"
                    "<vehicle><wim><ts>2021-05-03-12-00-00-000</ts><lane>1</lane><cls>10</cls><axgrps>12</axgrps>"
                    "<acws><w>50</w><w>58</w><w>62</w></acws></wim></vehicle>"
                    "</vehicles></site></swd>",
                    CATALOGUE);
    ToolRun r = run({"info", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("vehicles: 1\n"), std::string::npos) << r.out;
}

TEST_F(SwdtoolInfo, FailuresExitOneWithTheMessage)
{
    struct Case {
        const char* what;
        std::string path;
        const char* in_message;
    } cases[] = {
        {"missing file", dir_ + "no_such_folder/none.swd", "vehicle_classes.conf"},
        {"no catalogue beside it", folder_with("<swd/>", nullptr), "vehicle_classes.conf"},
        {"not well-formed", folder_with("<swd><site>", CATALOGUE), "data.swd"},
        {"vehicle without axle groups",
         folder_with("<swd><site><name>S</name><vehicles><vehicle><wim><acws><w>1</w></acws></wim></vehicle>"
                     "</vehicles></site></swd>",
                     CATALOGUE),
         "data.swd"},
        {"invalid catalogue", folder_with("<swd/>", "[car]\ncategory = 1\n"), "vehicle_classes.conf"},
    };
    for (const Case& c : cases) {
        ToolRun r = run({"info", c.path});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_NE(r.err.find(c.in_message), std::string::npos) << c.what << ": " << r.err;
    }
}

// One JSON object per file, on one line: the text summary's figures, and the vehicles per day.
TEST_F(SwdtoolInfo, JsonSummaryCountsPerLaneClassAndDay)
{
    const std::string path = FIXTURES + "/document/document.swd";
    ToolRun r = run({"info", path, "--format", "json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"file\":\"" + path +
                         "\",\"site\":\"Document test site\",\"vehicles\":6,\"first\":\"2021-05-03-12-34-56-5\","
                         "\"last\":\"2021-05-04-11-00-00-000\",\"lanes\":{\"01\":1,\"1\":3,\"2\":1},"
                         "\"classes\":{\"11\":1},\"days\":{\"2021-05-03\":2,\"2021-05-04\":4}}\n");

    // The file's texts exact and escaped as JSON; what the file lacks is null or empty.
    const std::string odd = folder_with("<swd><site><name>a\"b&#9;c&#10;</name><vehicles/></site></swd>", CATALOGUE);
    ToolRun empty = run({"info", odd, "--format=json"});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "{\"file\":\"" + odd +
                             "\",\"site\":\"a\\\"b\\tc\\n\",\"vehicles\":0,\"first\":null,\"last\":null,"
                             "\"lanes\":{},\"classes\":{},\"days\":{}}\n");
}
