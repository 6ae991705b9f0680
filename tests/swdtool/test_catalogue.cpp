// The output contract of `swdtool classes` and `swdtool classify`, through the built binary.
#include "tool_run.h"

namespace {

class SwdtoolCatalogue : public SwdtoolTest {
protected:
    std::string write_conf(const std::string& text) { return write_file("vehicle_classes.conf", text); }
};

const char* const CATALOGUE =
    "[classes]\ncountry_code = AT\n"
    "[truck_40_rigid]\ncategory = 4\naxle_configuration = H3\nmax_GVW__kN = 260\n"
    "lower_GVW_limit__kN = 35\nreclassify_down_to_subclass = 10\nnumber_of_axles = 3\n"
    "max_axle_distance__m = 6.5,1.75\nmin_axle_distance__m = 2.9,0.9\nmax_axle_weight__kN = 1+2,190;3,115\n"
    "[car_10]\ncategory = 1\naxle_configuration = C2\nmax_GVW__kN = 35.5\nupper_GVW_limit__kN = 40\n"
    "reclassify_up_to_subclass = 40\nnumber_of_axles = 2\nmax_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n"
    "[moto_5]\ncategory = 0\nmax_GVW__kN = 5\nnumber_of_axles = 1\n"
    "[bus_30]\ncategory = 3\naxle_configuration = B2\nmax_GVW__kN = 180\nnumber_of_axles = 2\n"
    "max_axle_distance__m = 7.0\nmin_axle_distance__m = 4.0\n";

}  // namespace

TEST_F(SwdtoolCatalogue, Classes)
{
    ToolRun r = run({"classes", write_conf(CATALOGUE)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(
        r.out,
        "{\"group_max_distance\": 1.75, \"max_axle_distance\": 7.0, \"min_axle_distance\": 0.9, \"noclass\": 140, "
        "\"country\": \"AT\", \"classes\": ["
        "{\"subclass\": 5, \"category\": 0, \"axle_configuration\": null, \"max_GVW\": 5.0, \"upper_GVW_limit\": null, "
        "\"reclassify_up_to_subclass\": null, \"lower_GVW_limit\": null, \"reclassify_down_to_subclass\": null, "
        "\"number_of_axles\": 1, \"max_axle_distance\": [], \"min_axle_distance\": [], \"max_axle_weight\": []}, "
        "{\"subclass\": 10, \"category\": 1, \"axle_configuration\": \"C2\", \"max_GVW\": 35.5, \"upper_GVW_limit\": "
        "40.0, "
        "\"reclassify_up_to_subclass\": 40, \"lower_GVW_limit\": null, \"reclassify_down_to_subclass\": null, "
        "\"number_of_axles\": 2, \"max_axle_distance\": [3.2], \"min_axle_distance\": [1.0], \"max_axle_weight\": []}, "
        "{\"subclass\": 30, \"category\": 3, \"axle_configuration\": \"B2\", \"max_GVW\": 180.0, \"upper_GVW_limit\": "
        "null, "
        "\"reclassify_up_to_subclass\": null, \"lower_GVW_limit\": null, \"reclassify_down_to_subclass\": null, "
        "\"number_of_axles\": 2, \"max_axle_distance\": [7.0], \"min_axle_distance\": [4.0], \"max_axle_weight\": []}, "
        "{\"subclass\": 40, \"category\": 4, \"axle_configuration\": \"H3\", \"max_GVW\": 260.0, \"upper_GVW_limit\": "
        "null, "
        "\"reclassify_up_to_subclass\": null, \"lower_GVW_limit\": 35.0, \"reclassify_down_to_subclass\": 10, "
        "\"number_of_axles\": 3, \"max_axle_distance\": [6.5, 1.75], \"min_axle_distance\": [2.9, 0.9], "
        "\"max_axle_weight\": [{\"axles\": [0, 1], \"max\": 190.0}, {\"axles\": [2], \"max\": 115.0}]}"
        "]}\n");
}

TEST_F(SwdtoolCatalogue, EmptyCatalogueHasInfiniteMinimum)
{
    ToolRun r = run({"classes", write_conf("# nothing\n")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"group_max_distance\": 1.75, \"max_axle_distance\": 0.0, \"min_axle_distance\": \"inf\", "
                     "\"noclass\": 140, \"country\": null, \"classes\": []}\n");
}

TEST_F(SwdtoolCatalogue, Queries)
{
    std::string conf = write_conf(CATALOGUE);
    EXPECT_EQ(run({"classes", conf, "--subclasses"}).out, "[5, 10, 30, 40]\n");
    EXPECT_EQ(run({"classes", conf, "--categories"}).out, "[0, 1, 3, 4]\n");
    EXPECT_EQ(run({"classes", conf, "--axle-configurations"}).out, "[\"B2\", \"C2\", \"H3\"]\n");
    EXPECT_EQ(run({"classes", conf, "--axle-configurations", "--categorise"}).out,
              "[{\"letter\": \"M\", \"name\": \"Motorcycle\", \"codes\": []}, "
              "{\"letter\": \"C\", \"name\": \"Car\", \"codes\": [\"C2\"]}, "
              "{\"letter\": \"V\", \"name\": \"Van\", \"codes\": []}, "
              "{\"letter\": \"L\", \"name\": \"LightCommercial\", \"codes\": []}, "
              "{\"letter\": \"H\", \"name\": \"HeavyCommercial\", \"codes\": [\"H3\"]}, "
              "{\"letter\": \"A\", \"name\": \"Tractor\", \"codes\": []}]\n");
}

TEST_F(SwdtoolCatalogue, LoadFailure)
{
    std::string conf = write_conf("[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = 3\n"
                                  "max_axle_distance__m = 6.5,1.75,1.0\nmin_axle_distance__m = 2.9,0.9,1.0\n");
    for (const char* command : {"classes", "classify"}) {
        ToolRun r = run({command, conf});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.out, "") << command;
        EXPECT_NE(r.err.find("Mismatching max/min axle distance or number of axles"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(conf), std::string::npos) << r.err;
    }
}

TEST_F(SwdtoolCatalogue, MissingFile)
{
    for (const char* command : {"classes", "classify"}) {
        ToolRun r = run({command, dir_ + "no_such_catalogue.conf"});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("no_such_catalogue.conf"), std::string::npos) << r.err;
    }
}

TEST_F(SwdtoolCatalogue, Classify)
{
    std::string conf = write_conf(CATALOGUE);
    EXPECT_EQ(run({"classify", conf, "3.0", "1.3"}).out,
              "{\"subclass\": 40, \"axle_configuration\": \"H3\", \"axgrps\": \"12\"}\n");
    EXPECT_EQ(run({"classify", conf, "3.2"}).out,
              "{\"subclass\": 10, \"axle_configuration\": \"C2\", \"axgrps\": \"11\"}\n");
    EXPECT_EQ(run({"classify", conf}).out, "{\"subclass\": 5, \"axle_configuration\": null, \"axgrps\": \"1\"}\n");
    EXPECT_EQ(run({"classify", conf, "3.20", "1.30", "1.75", "6.10", "1.31"}).out,
              "{\"subclass\": 140, \"axle_configuration\": null, \"axgrps\": \"132\"}\n");
    ToolRun bad = run({"classify", conf, "3,2"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err, "");

    // Group sizes as the document reads them, one hexadecimal digit each: ten axles are "A", a
    // front axle and fifteen "1F"; sixteen in one group have no digit and are refused.
    std::vector<std::string> args = {"classify", conf};
    for (int i = 0; i < 9; ++i) args.push_back("1.3");
    EXPECT_EQ(run(args).out, "{\"subclass\": 140, \"axle_configuration\": null, \"axgrps\": \"A\"}\n");
    args = {"classify", conf, "3.0"};
    for (int i = 0; i < 14; ++i) args.push_back("1.3");
    EXPECT_EQ(run(args).out, "{\"subclass\": 140, \"axle_configuration\": null, \"axgrps\": \"1F\"}\n");
    args[2] = "1.3";
    ToolRun sixteen = run(args);
    EXPECT_EQ(sixteen.status, 1);
    EXPECT_EQ(sixteen.out, "");
    EXPECT_NE(sixteen.err.find("axles 1 to 16 would form one axle group of 16 axles"), std::string::npos)
        << sixteen.err;
}

TEST_F(SwdtoolCatalogue, UnclassifiedSubclassThatIsAClassGivesNoCode)
{
    std::string conf = write_conf(std::string("[classes]\nunclassified_vehicle_subclass = 10\n") +
                                  "[car_10]\ncategory = 1\naxle_configuration = C2\nmax_GVW__kN = 35\n"
                                  "number_of_axles = 2\nmax_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n");
    EXPECT_EQ(run({"classify", conf, "2.0"}).out,
              "{\"subclass\": 10, \"axle_configuration\": null, \"axgrps\": \"11\"}\n");
}
