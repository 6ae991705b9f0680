// The vehicle class catalogue: loading, matching and grouping.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "constants.h"
#include "error.h"
#include "failure.h"
#include "scratch_folder.h"
#include "vehicle_classes.h"

using wimdesk::Error;
using wimdesk::VehicleClass;
using wimdesk::VehicleClasses;

namespace {

const double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A catalogue file in the test's temporary folder, removed at the end of the test.
class TempConf {
public:
    explicit TempConf(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    const std::string& path() const { return path_; }

private:
    const ScratchFolder folder_{"vehicle_classes"};
    const std::string path_ = folder_.file("vehicle_classes.conf");
};

VehicleClasses load(const std::string& text)
{
    TempConf conf(text);
    return VehicleClasses(conf.path());
}

// The message of the failed load, which must name the file; "" when it loads.
std::string load_error(const std::string& text)
{
    TempConf conf(text);
    std::string message = failure_message([&] { VehicleClasses v(conf.path()); });
    if (!message.empty()) {
        EXPECT_NE(message.find(conf.path()), std::string::npos) << message;
    }
    return message;
}

// A two-axle class section.
std::string two_axle(const std::string& name, double min, double max, const std::string& extra = "")
{
    return "[" + name + "]\ncategory = 1\nmax_GVW__kN = 35\nnumber_of_axles = 2\n" +
           "max_axle_distance__m = " + std::to_string(max) + "\nmin_axle_distance__m = " + std::to_string(min) + "\n" +
           extra;
}

const char* const MISMATCH = "Mismatching max/min axle distance or number of axles";

}  // namespace

// --- Catalogue settings ---------------------------------------------------------------------

// The settings of the classes section, each from its key or its default.
struct SettingsCase {
    const char* rule;
    std::string text;
    double group_max_distance, max_axle_distance, min_axle_distance;
    long long noclass;
    std::optional<std::string> country;
};

TEST(VehicleClassesSettings, FromTheClassesSectionOrTheirDefaults)
{
    const SettingsCase cases[] = {
        {"no classes section", "", 1.75, 0.0, INF, 140, std::nullopt},
        {"every key of the classes section",
         "[classes]\ngroup_max_distance__m = 2.0\nmax_axle_distance__m = 12.5\n"
         "min_axle_distance__m = 0.6\nunclassified_vehicle_subclass = 999\ncountry_code = AT\n",
         2.0, 12.5, 0.6, 999, std::string("AT")},
        {"faulty settings fall back to their defaults",
         "[classes]\ngroup_max_distance__m = wide\nmax_axle_distance__m = %(nothere)s\n"
         "min_axle_distance__m = 1,2\nunclassified_vehicle_subclass = 1.5\n"
         "country_code = 100%\n",
         1.75, 0.0, INF, 140, std::nullopt},
        {"DEFAULT is the fallback of the classes section too", "[DEFAULT]\ngroup_max_distance__m = 1.5\n[classes]\n",
         1.5, 0.0, INF, 140, std::nullopt},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.rule);
        VehicleClasses v = load(c.text);
        EXPECT_TRUE(v.classes.empty());
        EXPECT_EQ(v.group_max_distance, c.group_max_distance);
        EXPECT_EQ(v.max_axle_distance, c.max_axle_distance);
        EXPECT_EQ(v.min_axle_distance, c.min_axle_distance);
        EXPECT_EQ(v.noclass, c.noclass);
        EXPECT_EQ(v.country, c.country);
    }
    VehicleClasses defaults = load("");
    EXPECT_EQ(defaults.noclass, wimdesk::DEFAULT_NO_CLASS);
    EXPECT_EQ(defaults.group_max_distance, wimdesk::DEFAULT_GROUP_MAX_DISTANCE);
    EXPECT_EQ(defaults.match({}), 140);
    EXPECT_EQ(defaults.match({3.0}), 140);
}

TEST(VehicleClassesSettings, FileThatCannotBeOpenedIsAnEmptyCatalogue)
{
    VehicleClasses v("/nonexistent/folder/vehicle_classes.conf");
    EXPECT_TRUE(v.classes.empty());
    EXPECT_EQ(v.min_axle_distance, INF);
    EXPECT_EQ(v.max_axle_distance, 0.0);
    EXPECT_EQ(v.match({2.0, 1.3}), 140);
}

TEST(VehicleClassesSettings, KeysInAnyLetterCase)
{
    VehicleClasses v = load("[classes]\nGROUP_MAX_DISTANCE__M = 1.9\nUnclassified_Vehicle_Subclass = 7\n" +
                            std::string("[car_10]\nCATEGORY = 1\nMAX_gvw__KN = 35\nNumber_Of_Axles = 2\n") +
                            "MAX_AXLE_DISTANCE__M = 3.2\nmin_AXLE_distance__m = 1.0\n");
    EXPECT_EQ(v.group_max_distance, 1.9);
    EXPECT_EQ(v.noclass, 7);
    ASSERT_EQ(v.classes.size(), 1u);
    EXPECT_EQ(v.classes[0].max_GVW, 35.0);
    EXPECT_EQ(v.match({2.0}), 10);
}

// --- Class sections --------------------------------------------------------------------------

TEST(VehicleClassesLoad, AllKeysOfAClass)
{
    VehicleClasses v = load("[truck_40_rigid]\ncategory = 4\naxle_configuration = H3\nmax_GVW__kN = 260\n"
                            "upper_GVW_limit__kN = 300\nreclassify_up_to_subclass = 50\n"
                            "lower_GVW_limit__kN = 35.5\nreclassify_down_to_subclass = 20\nnumber_of_axles = 3\n"
                            "max_axle_distance__m = 6.5, 1.75\nmin_axle_distance__m = 2.9 ,0.9\n"
                            "max_axle_weight__kN = 1+2,190;3,115\nsomething_else = ignored\n");
    ASSERT_EQ(v.classes.size(), 1u);
    const VehicleClass& c = v.classes[0];
    EXPECT_EQ(c.subclass, 40);
    EXPECT_EQ(c.category, 4);
    EXPECT_EQ(c.axle_configuration, std::optional<std::string>("H3"));
    EXPECT_EQ(c.max_GVW, 260.0);
    EXPECT_EQ(c.upper_GVW_limit, std::optional<double>(300.0));
    EXPECT_EQ(c.reclassify_up_to_subclass, std::optional<long long>(50));
    EXPECT_EQ(c.lower_GVW_limit, std::optional<double>(35.5));
    EXPECT_EQ(c.reclassify_down_to_subclass, std::optional<long long>(20));
    EXPECT_EQ(c.number_of_axles, 3);
    EXPECT_EQ(c.max_axle_distance, (std::vector<double>{6.5, 1.75}));
    EXPECT_EQ(c.min_axle_distance, (std::vector<double>{2.9, 0.9}));
    ASSERT_EQ(c.max_axle_weight.size(), 2u);
    EXPECT_EQ(c.max_axle_weight[0].first, (std::vector<long long>{0, 1}));
    EXPECT_EQ(c.max_axle_weight[0].second, 190.0);
    EXPECT_EQ(c.max_axle_weight[1].first, (std::vector<long long>{2}));
    EXPECT_EQ(c.max_axle_weight[1].second, 115.0);
}

TEST(VehicleClassesLoad, OptionalKeysAbsentAreUnset)
{
    VehicleClasses v = load(two_axle("car_10", 1.0, 3.2));
    const VehicleClass& c = v.classes.at(0);
    EXPECT_FALSE(c.axle_configuration.has_value());
    EXPECT_FALSE(c.upper_GVW_limit.has_value());
    EXPECT_FALSE(c.reclassify_up_to_subclass.has_value());
    EXPECT_FALSE(c.lower_GVW_limit.has_value());
    EXPECT_FALSE(c.reclassify_down_to_subclass.has_value());
    EXPECT_TRUE(c.max_axle_weight.empty());
}

TEST(VehicleClassesLoad, EmptyAxleConfigurationIsAnEmptyText)
{
    VehicleClasses v = load(two_axle("car_10", 1.0, 3.2, "axle_configuration =\n"));
    EXPECT_EQ(v.classes.at(0).axle_configuration, std::optional<std::string>(""));
}

TEST(VehicleClassesLoad, EachOptionalKeyStandsAlone)
{
    VehicleClasses v = load(two_axle("car_10", 1.0, 3.2,
                                     "reclassify_up_to_subclass = 20\nupper_GVW_limit__kN = heavy\n"
                                     "lower_GVW_limit__kN = 20\nreclassify_down_to_subclass = %(x)s\n"));
    const VehicleClass& c = v.classes.at(0);
    EXPECT_EQ(c.reclassify_up_to_subclass, std::optional<long long>(20));
    EXPECT_FALSE(c.upper_GVW_limit.has_value());
    EXPECT_EQ(c.lower_GVW_limit, std::optional<double>(20.0));
    EXPECT_FALSE(c.reclassify_down_to_subclass.has_value());
}

TEST(VehicleClassesLoad, SubclassFromTheSectionName)
{
    VehicleClasses v = load(two_axle("car_10", 1.0, 3.2) + two_axle("truck_40_rigid", 1.0, 3.2) +
                            two_axle("x_7_", 1.0, 3.2) + two_axle("_3", 1.0, 3.2));
    EXPECT_EQ(v.subclasses(), (std::vector<long long>{3, 7, 10, 40}));
}

// A class section of the keys given, each on a line of its own.
std::string car_10(const std::vector<std::string>& lines)
{
    std::string text = "[car_10]\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Catalogues that fail to load; the message names the file and what the row says.
struct LoadFailure {
    std::string rule;
    std::string text;
    std::string names;  // "" for only the file
};

std::vector<LoadFailure> load_failures()
{
    std::vector<LoadFailure> cases;
    for (const char* name : {"Classes", "car", "car_", "car_x", "car_10x", "car__10", "car_1.5"})
        cases.push_back({"a section name without an underscore and an integer", two_axle(name, 1.0, 3.2), name});
    cases.push_back({"'Classes' with a capital is a class section", "[Classes]\ngroup_max_distance__m = 2.0\n", ""});

    const std::vector<std::string> required = {"category = 1", "max_GVW__kN = 35", "number_of_axles = 2",
                                               "max_axle_distance__m = 3.2", "min_axle_distance__m = 1.0"};
    for (size_t absent = 0; absent < required.size(); ++absent) {
        std::vector<std::string> lines = required;
        lines.erase(lines.begin() + long(absent));
        cases.push_back({"a required key absent: " + required[absent], car_10(lines), ""});
    }
    const std::pair<size_t, const char*> wrong_kind[] = {{0, "category = 1.5"},
                                                         {1, "max_GVW__kN = heavy"},
                                                         {2, "number_of_axles = two"},
                                                         {1, "max_GVW__kN = 0x23"},
                                                         {0, "category = %(nothere)s"}};
    for (const auto& [key, line] : wrong_kind) {
        std::vector<std::string> lines = required;
        lines[key] = line;
        cases.push_back(
            {std::string("a required key of the wrong kind or failing interpolation: ") + line, car_10(lines), ""});
    }

    cases.push_back({"a dialect error: a key before the first section", "category = 1\n[car_10]\n", ""});
    cases.push_back({"a dialect error: a line of no kind", two_axle("car_10", 1.0, 3.2) + "garbage line\n", ""});
    cases.push_back(
        {"a dialect error: a duplicate section", two_axle("car_10", 1.0, 3.2) + two_axle("car_10", 1.0, 3.2), ""});

    for (const char* list : {"1.0,,2.0", "1.0,2.0,", "", "1.0;2.0", "1.0,two", "0x1p1,1"})
        cases.push_back({std::string("a number list with a piece that is no number: ") + list,
                         "[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = 3\n"
                         "max_axle_distance__m = " +
                             std::string(list) + "\nmin_axle_distance__m = 0.5,0.5\n",
                         ""});
    return cases;
}

TEST(VehicleClassesLoad, Failures)
{
    for (const LoadFailure& c : load_failures()) {
        SCOPED_TRACE(c.rule);
        std::string message = load_error(c.text);
        EXPECT_NE(message, "");
        EXPECT_NE(message.find(c.names), std::string::npos) << message;
    }
}

TEST(VehicleClassesLoad, InterpolationAndDefaultFeedTheClasses)
{
    VehicleClasses v = load("[DEFAULT]\ncategory = 3\nlimit = 35\n"
                            "[car_10]\nmax_GVW__kN = %(limit)s\nnumber_of_axles = 2\n"
                            "max_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n"
                            "[car_11]\ncategory = 4\nlimit = 40\nmax_GVW__kN = %(limit)s\nnumber_of_axles = 2\n"
                            "max_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n");
    ASSERT_EQ(v.classes.size(), 2u);
    EXPECT_EQ(v.classes[0].category, 3);  // only in DEFAULT
    EXPECT_EQ(v.classes[0].max_GVW, 35.0);
    EXPECT_EQ(v.classes[1].category, 4);
    EXPECT_EQ(v.classes[1].max_GVW, 40.0);
}

TEST(VehicleClassesLoad, DefaultSectionIsNoClass)
{
    VehicleClasses v = load("[DEFAULT]\nfoo = 1\n" + two_axle("car_10", 1.0, 3.2));
    EXPECT_EQ(v.classes.size(), 1u);
}

TEST(VehicleClassesLoad, OneAxleClassStopsReadingAfterNumberOfAxles)
{
    VehicleClasses v = load("[moto_5]\ncategory = 0\nmax_GVW__kN = 5\nnumber_of_axles = 1\n"
                            "max_axle_distance__m = not, read\nmax_axle_weight__kN = 1,5\n");
    ASSERT_EQ(v.classes.size(), 1u);
    EXPECT_EQ(v.classes[0].number_of_axles, 1);
    EXPECT_TRUE(v.classes[0].max_axle_distance.empty());
    EXPECT_TRUE(v.classes[0].min_axle_distance.empty());
    EXPECT_TRUE(v.classes[0].max_axle_weight.empty());
}

TEST(VehicleClassesLoad, MismatchingListLengths)
{
    auto section = [](const std::string& axles, const std::string& max, const std::string& min) {
        return "[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = " + axles +
               "\nmax_axle_distance__m = " + max + "\nmin_axle_distance__m = " + min + "\n";
    };
    for (auto [axles, max, min] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"3", "6.5,1.75,1.75", "2.9,0.9,0.9"},  // three values for three axles
             {"3", "6.5,1.75,1.75", "2.9,0.9"},
             {"3", "6.5,1.75", "2.9"},
             {"2", "6.5,1.75", "2.9,0.9"},
             {"0", "6.5", "2.9"},
             {"-1", "6.5", "2.9"},
         }) {
        std::string message = load_error(section(axles, max, min));
        EXPECT_NE(message.find(MISMATCH), std::string::npos) << axles << " " << max << " / " << min << ": " << message;
        EXPECT_NE(message.find("truck_40"), std::string::npos) << message;
    }
    EXPECT_EQ(load_error(section("3", "6.5,1.75", "2.9,0.9")), "");
}

TEST(VehicleClassesLoad, NumberListsWithBlanksSignsAndExponents)
{
    VehicleClasses v = load("[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = 3\n"
                            "max_axle_distance__m =  1e1 , +2.5\nmin_axle_distance__m = .5,0.5\n");
    EXPECT_EQ(v.classes.at(0).max_axle_distance, (std::vector<double>{10.0, 2.5}));
    EXPECT_EQ(v.classes.at(0).min_axle_distance, (std::vector<double>{0.5, 0.5}));
}

TEST(VehicleClassesLoad, AxleWeightLimitListIsAllOrNothing)
{
    auto limits = [](const std::string& value) {
        VehicleClasses v = load("[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = 3\n"
                                "max_axle_distance__m = 6.5,1.75\nmin_axle_distance__m = 2.9,0.9\n"
                                "max_axle_weight__kN = " +
                                value + "\n");
        return v.classes.at(0).max_axle_weight;
    };
    auto good = limits(" 1 + 2 , 190 ; 3,115.5");
    ASSERT_EQ(good.size(), 2u);
    EXPECT_EQ(good[0].first, (std::vector<long long>{0, 1}));
    EXPECT_EQ(good[1].first, (std::vector<long long>{2}));
    EXPECT_EQ(good[1].second, 115.5);
    EXPECT_EQ(limits("3+1,200")[0].first, (std::vector<long long>{2, 0}));  // in the order written
    for (const char* bad : {"1+2,190;3,115;", "1+2,190;3", "1+2,190;3,115,1", "1+2,190;x,115", "1+2,190;3,heavy",
                            "1+2,190;,115", "1++2,190", "1.5,100", "%(nothere)s", ""})
        EXPECT_TRUE(limits(bad).empty()) << bad;
}

TEST(VehicleClassesLoad, AxleWeightLimitListFromDefault)
{
    VehicleClasses v = load("[DEFAULT]\nmax_axle_weight__kN = 1,100\n" + two_axle("car_10", 1.0, 3.2));
    ASSERT_EQ(v.classes.at(0).max_axle_weight.size(), 1u);
    EXPECT_EQ(v.classes.at(0).max_axle_weight[0].second, 100.0);
}

// --- Derived distances and order -------------------------------------------------------------

// The least and greatest axle distance: set in the classes section, or (zero or absent) derived
// from the classes' bounds.
struct DerivedCase {
    const char* rule;
    std::string text;
    double min, max;
};

TEST(VehicleClassesLoad, LeastAndGreatestAxleDistance)
{
    const std::string classes = two_axle("car_10", 1.0, 3.2) +
                                "[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = 3\n"
                                "max_axle_distance__m = 6.5,1.75\nmin_axle_distance__m = 2.9,0.9\n";
    const std::string moto = "[moto_5]\ncategory = 0\nmax_GVW__kN = 5\nnumber_of_axles = 1\n";
    const DerivedCase cases[] = {
        {"derived from the classes", classes, 0.9, 6.5},
        {"set", "[classes]\nmin_axle_distance__m = 0.5\nmax_axle_distance__m = 3\n" + classes, 0.5, 3.0},
        {"set below zero", "[classes]\nmin_axle_distance__m = -1\nmax_axle_distance__m = -2\n" + classes, -1.0, -2.0},
        {"zero asks for the derived values",
         "[classes]\nmin_axle_distance__m = 0\nmax_axle_distance__m = 0.0\n" + classes, 0.9, 6.5},
        {"the derived maximum is at least zero", two_axle("odd_10", -3.0, -2.0), -3.0, 0.0},
        {"one-axle classes add nothing", moto, INF, 0.0},
        {"one-axle classes add nothing beside others", moto + two_axle("car_10", 1.0, 3.2), 1.0, 3.2},
    };
    for (const DerivedCase& c : cases) {
        SCOPED_TRACE(c.rule);
        VehicleClasses v = load(c.text);
        EXPECT_EQ(v.min_axle_distance, c.min);
        EXPECT_EQ(v.max_axle_distance, c.max);
    }
}

TEST(VehicleClassesLoad, ClassesSortedBySubclassKeepingFileOrderAmongEqualOnes)
{
    VehicleClasses v =
        load(two_axle("b_20_first", 1.0, 2.0, "axle_configuration = first\n") + two_axle("a_10", 1.0, 2.0) +
             two_axle("c_20_second", 1.0, 2.0, "axle_configuration = second\n") + two_axle("d_5", 1.0, 2.0) +
             two_axle("e_20_third", 1.0, 2.0, "axle_configuration = third\n"));
    ASSERT_EQ(v.classes.size(), 5u);
    EXPECT_EQ(v.subclasses(), (std::vector<long long>{5, 10, 20, 20, 20}));
    EXPECT_EQ(v.classes[2].axle_configuration, std::optional<std::string>("first"));
    EXPECT_EQ(v.classes[3].axle_configuration, std::optional<std::string>("second"));
    EXPECT_EQ(v.classes[4].axle_configuration, std::optional<std::string>("third"));
}

TEST(VehicleClassesLoad, Fixture)
{
    VehicleClasses v(std::string(WIMDESK_FIXTURES) + "/catalogue/vehicle_classes.conf");
    EXPECT_EQ(v.subclasses(), (std::vector<long long>{5, 10, 20, 40, 110}));
    EXPECT_EQ(v.country, std::optional<std::string>("AT"));
    EXPECT_EQ(v.min_axle_distance, 0.9);
    EXPECT_EQ(v.max_axle_distance, 9.0);
}

// --- Matching ---------------------------------------------------------------------------------

// The subclass that distances match, against a catalogue.
struct MatchCase {
    const char* rule;
    std::string text;
    std::vector<double> distances;
    long long subclass;
};

TEST(VehicleClassesMatch, Subclasses)
{
    const std::string car = two_axle("car_10", 1.0, 3.2);
    const std::string overlapping = two_axle("van_20", 2.9, 4.0) + two_axle("car_10", 1.0, 2.9);
    const std::string equal = two_axle("x_30_a", 1.0, 3.0, "axle_configuration = A\n") +
                              two_axle("x_30_b", 2.0, 4.0, "axle_configuration = B\n");
    const std::string two_and_three = car + "[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = 3\n"
                                            "max_axle_distance__m = 6.5,1.75\nmin_axle_distance__m = 2.9,0.9\n";
    const std::string wide = car + "[wide_20]\ncategory = 1\nmax_GVW__kN = 35\nnumber_of_axles = 2\n"
                                   "max_axle_distance__m = inf\nmin_axle_distance__m = -inf\n";
    const std::string nan_bounds = "[odd_10]\ncategory = 1\nmax_GVW__kN = 35\nnumber_of_axles = 2\n"
                                   "max_axle_distance__m = nan\nmin_axle_distance__m = 1.0\n";
    const std::string noclass_10 =
        "[classes]\nunclassified_vehicle_subclass = 10\n" + car + two_axle("van_20", 3.3, 4.0);
    const std::string moto =
        "[moto_5]\ncategory = 0\naxle_configuration = M1\nmax_GVW__kN = 5\nnumber_of_axles = 1\n" + car;
    const MatchCase cases[] = {
        {"bounds are inclusive: the least", car, {1.0}, 10},
        {"bounds are inclusive: the greatest", car, {3.2}, 10},
        {"within the bounds", car, {2.0}, 10},
        {"just below the least", car, {std::nextafter(1.0, 0.0)}, 140},
        {"just above the greatest", car, {std::nextafter(3.2, 4.0)}, 140},
        {"overlapping bounds give the lowest subclass", overlapping, {2.9}, 10},
        {"overlapping bounds: only the other", overlapping, {3.0}, 20},
        {"equal subclasses: the earlier in the file", equal, {2.5}, 30},
        {"equal subclasses: the later in the file", equal, {3.5}, 30},
        {"the length equals the bound lists: three axles", two_and_three, {3.0, 1.3}, 40},
        {"the length equals the bound lists: two axles", two_and_three, {3.0}, 10},
        {"the length equals the bound lists: four axles", two_and_three, {3.0, 1.3, 1.3}, 140},
        {"the length equals the bound lists: one axle", two_and_three, {}, 140},
        {"not a number never matches", wide, {NaN}, 140},
        {"infinite bounds", wide, {100.0}, 20},
        {"a bound that is not a number never matches", nan_bounds, {2.0}, 140},
        {"the unclassified subclass may be an existing class: matched", noclass_10, {2.0}, 10},
        {"the unclassified subclass may be an existing class: unmatched", noclass_10, {9.0}, 10},
        {"the unclassified subclass may be an existing class: another", noclass_10, {3.5}, 20},
        // Implementer's choice: a one-axle class has empty bound lists and matches the empty list.
        {"a one-axle class matches the empty distance list", moto, {}, 5},
        {"a one-axle class matches nothing else", moto, {2.0}, 10},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(load(c.text).match(c.distances), c.subclass);
    }
}

TEST(VehicleClassesMatch, OneClass)
{
    VehicleClasses car = load(two_axle("car_10", 1.0, 3.2));
    EXPECT_TRUE(car.classes[0].match({1.0}));
    EXPECT_FALSE(car.classes[0].match({0.5}));

    VehicleClasses equal = load(two_axle("x_30_a", 1.0, 3.0, "axle_configuration = A\n") +
                                two_axle("x_30_b", 2.0, 4.0, "axle_configuration = B\n"));
    EXPECT_EQ(equal.vehicleclass(30).axle_configuration, std::optional<std::string>("A"));
    EXPECT_TRUE(equal.classes[0].match({2.5}));
    EXPECT_EQ(equal.classes[0].axle_configuration, std::optional<std::string>("A"));

    VehicleClasses two_and_three =
        load(two_axle("car_10", 1.0, 3.2) + "[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = 3\n"
                                            "max_axle_distance__m = 6.5,1.75\nmin_axle_distance__m = 2.9,0.9\n");
    EXPECT_FALSE(two_and_three.classes[1].match({3.0}));

    VehicleClasses noclass_10 = load("[classes]\nunclassified_vehicle_subclass = 10\n" + two_axle("car_10", 1.0, 3.2));
    EXPECT_EQ(noclass_10.noclass, 10);

    VehicleClasses moto =
        load("[moto_5]\ncategory = 0\naxle_configuration = M1\nmax_GVW__kN = 5\nnumber_of_axles = 1\n" +
             two_axle("car_10", 1.0, 3.2));
    EXPECT_TRUE(moto.classes[0].match({}));
    EXPECT_FALSE(moto.classes[0].match({2.0}));
}

TEST(VehicleClassesMatch, VehicleclassFindsOrFails)
{
    VehicleClasses v = load(two_axle("car_10", 1.0, 3.2, "axle_configuration = C2\n"));
    EXPECT_EQ(v.vehicleclass(10).axle_configuration, std::optional<std::string>("C2"));
    EXPECT_EQ(failure_message([&] { v.vehicleclass(77); }), "Subclass 77 not found");
    EXPECT_EQ(failure_message([&] { v.vehicleclass(-3); }), "Subclass -3 not found");
    VehicleClasses empty = load("");
    EXPECT_EQ(failure_message([&] { empty.vehicleclass(140); }), "Subclass 140 not found");
}

// --- Grouping ---------------------------------------------------------------------------------

TEST(VehicleClassesGroups, WorkedExample)
{
    VehicleClasses v = load("");
    EXPECT_EQ(v.groups({3.20, 1.30, 1.75, 6.10, 1.31}), (std::vector<long long>{1, 3, 2}));
}

TEST(VehicleClassesGroups, Cases)
{
    VehicleClasses v = load("");
    struct Case {
        std::vector<double> distances;
        std::vector<long long> groups;
    };
    for (const Case& c : std::vector<Case>{
             {{}, {1}},
             {{1.75}, {2}},
             {{std::nextafter(1.75, 2.0)}, {1, 1}},
             {{5.0}, {1, 1}},
             {{1.0, 1.0, 1.0}, {4}},
             {{5.0, 5.0, 5.0}, {1, 1, 1, 1}},
             {{1.3, 5.0, 1.3, 1.3}, {2, 3}},
             {{1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3}, {11}},
         }) {
        std::vector<long long> got = v.groups(c.distances);
        EXPECT_EQ(got, c.groups);
        long long axles = 0;
        for (long long g : got) axles += g;
        EXPECT_EQ(axles, (long long)c.distances.size() + 1);
    }
}

TEST(VehicleClassesGroups, UsesTheCataloguesGroupMaxDistance)
{
    VehicleClasses v = load("[classes]\ngroup_max_distance__m = 2.5\n");
    EXPECT_EQ(v.groups({2.5, 2.6, 1.0}), (std::vector<long long>{2, 2}));
}
