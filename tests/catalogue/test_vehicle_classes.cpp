// The vehicle class catalogue: loading, matching and grouping.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "constants.h"
#include "error.h"
#include "failure.h"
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
    explicit TempConf(const std::string& text)
    {
        static int counter = 0;
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path_ = testing::TempDir() + "vc_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" +
                info->name() + "_" + std::to_string(counter++) + ".conf";
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~TempConf() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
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

TEST(VehicleClassesSettings, DefaultsWithoutClassesSection)
{
    VehicleClasses v = load("");
    EXPECT_TRUE(v.classes.empty());
    EXPECT_EQ(v.group_max_distance, 1.75);
    EXPECT_EQ(v.max_axle_distance, 0.0);
    EXPECT_EQ(v.min_axle_distance, INF);
    EXPECT_EQ(v.noclass, wimdesk::DEFAULT_NO_CLASS);
    EXPECT_EQ(v.noclass, 140);
    EXPECT_FALSE(v.country.has_value());
    EXPECT_EQ(v.match({}), 140);
    EXPECT_EQ(v.match({3.0}), 140);
}

TEST(VehicleClassesSettings, FileThatCannotBeOpenedIsAnEmptyCatalogue)
{
    VehicleClasses v("/nonexistent/folder/vehicle_classes.conf");
    EXPECT_TRUE(v.classes.empty());
    EXPECT_EQ(v.min_axle_distance, INF);
    EXPECT_EQ(v.max_axle_distance, 0.0);
    EXPECT_EQ(v.match({2.0, 1.3}), 140);
}

TEST(VehicleClassesSettings, ReadFromClassesSection)
{
    VehicleClasses v = load("[classes]\ngroup_max_distance__m = 2.0\nmax_axle_distance__m = 12.5\n"
                            "min_axle_distance__m = 0.6\nunclassified_vehicle_subclass = 999\ncountry_code = AT\n");
    EXPECT_EQ(v.group_max_distance, 2.0);
    EXPECT_EQ(v.max_axle_distance, 12.5);
    EXPECT_EQ(v.min_axle_distance, 0.6);
    EXPECT_EQ(v.noclass, 999);
    EXPECT_EQ(v.country, std::optional<std::string>("AT"));
}

TEST(VehicleClassesSettings, FaultySettingsFallBackToTheirDefaults)
{
    VehicleClasses v = load("[classes]\ngroup_max_distance__m = wide\nmax_axle_distance__m = %(nothere)s\n"
                            "min_axle_distance__m = 1,2\nunclassified_vehicle_subclass = 1.5\n"
                            "country_code = 100%\n");
    EXPECT_EQ(v.group_max_distance, 1.75);
    EXPECT_EQ(v.max_axle_distance, 0.0);
    EXPECT_EQ(v.min_axle_distance, INF);
    EXPECT_EQ(v.noclass, 140);
    EXPECT_FALSE(v.country.has_value());
}

TEST(VehicleClassesSettings, DefaultSectionIsTheFallbackOfClassesToo)
{
    VehicleClasses v = load("[DEFAULT]\ngroup_max_distance__m = 1.5\n[classes]\n");
    EXPECT_EQ(v.group_max_distance, 1.5);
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

TEST(VehicleClassesLoad, SectionNameWithoutUnderscoreAndIntegerFails)
{
    for (const char* name : {"Classes", "car", "car_", "car_x", "car_10x", "car__10", "car_1.5"}) {
        std::string message = load_error(two_axle(name, 1.0, 3.2));
        EXPECT_NE(message, "") << name;
        EXPECT_NE(message.find(name), std::string::npos) << message;
    }
}

TEST(VehicleClassesLoad, ClassesWithACapitalIsAClassSectionAndFails)
{
    EXPECT_NE(load_error("[Classes]\ngroup_max_distance__m = 2.0\n"), "");
}

TEST(VehicleClassesLoad, RequiredKeyAbsentFails)
{
    const std::string full = "category = 1\nmax_GVW__kN = 35\nnumber_of_axles = 2\n"
                             "max_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n";
    for (const char* key :
         {"category", "max_GVW__kN", "number_of_axles", "max_axle_distance__m", "min_axle_distance__m"}) {
        std::string body;
        size_t start = 0;
        while (start < full.size()) {
            size_t end = full.find('\n', start);
            std::string line = full.substr(start, end - start + 1);
            if (line.rfind(key, 0) != 0) body += line;
            start = end + 1;
        }
        EXPECT_NE(load_error("[car_10]\n" + body), "") << key;
    }
}

TEST(VehicleClassesLoad, RequiredKeyOfTheWrongKindFails)
{
    EXPECT_NE(load_error("[car_10]\ncategory = 1.5\nmax_GVW__kN = 35\nnumber_of_axles = 2\n"
                         "max_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n"),
              "");
    EXPECT_NE(load_error("[car_10]\ncategory = 1\nmax_GVW__kN = heavy\nnumber_of_axles = 2\n"
                         "max_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n"),
              "");
    EXPECT_NE(load_error("[car_10]\ncategory = 1\nmax_GVW__kN = 35\nnumber_of_axles = two\n"
                         "max_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n"),
              "");
    EXPECT_NE(load_error("[car_10]\ncategory = 1\nmax_GVW__kN = 0x23\nnumber_of_axles = 2\n"
                         "max_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n"),
              "");
}

TEST(VehicleClassesLoad, RequiredKeyFailingInterpolationFails)
{
    EXPECT_NE(load_error("[car_10]\ncategory = %(nothere)s\nmax_GVW__kN = 35\nnumber_of_axles = 2\n"
                         "max_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n"),
              "");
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

TEST(VehicleClassesLoad, DialectErrorFailsTheLoad)
{
    EXPECT_NE(load_error("category = 1\n[car_10]\n"), "");
    EXPECT_NE(load_error(two_axle("car_10", 1.0, 3.2) + "garbage line\n"), "");
    EXPECT_NE(load_error(two_axle("car_10", 1.0, 3.2) + two_axle("car_10", 1.0, 3.2)), "");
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

TEST(VehicleClassesLoad, NumberListWithAPieceThatIsNoNumberFails)
{
    for (const char* list : {"1.0,,2.0", "1.0,2.0,", "", "1.0;2.0", "1.0,two", "0x1p1,1"}) {
        std::string text = "[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = 3\n"
                           "max_axle_distance__m = " +
                           std::string(list) + "\nmin_axle_distance__m = 0.5,0.5\n";
        EXPECT_NE(load_error(text), "") << list;
    }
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

TEST(VehicleClassesLoad, DerivedMinimumAndMaximumDistance)
{
    std::string classes = two_axle("car_10", 1.0, 3.2) +
                          "[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = 3\n"
                          "max_axle_distance__m = 6.5,1.75\nmin_axle_distance__m = 2.9,0.9\n";
    VehicleClasses derived = load(classes);
    EXPECT_EQ(derived.min_axle_distance, 0.9);
    EXPECT_EQ(derived.max_axle_distance, 6.5);

    VehicleClasses set = load("[classes]\nmin_axle_distance__m = 0.5\nmax_axle_distance__m = 3\n" + classes);
    EXPECT_EQ(set.min_axle_distance, 0.5);
    EXPECT_EQ(set.max_axle_distance, 3.0);

    VehicleClasses negative = load("[classes]\nmin_axle_distance__m = -1\nmax_axle_distance__m = -2\n" + classes);
    EXPECT_EQ(negative.min_axle_distance, -1.0);
    EXPECT_EQ(negative.max_axle_distance, -2.0);

    VehicleClasses zero = load("[classes]\nmin_axle_distance__m = 0\nmax_axle_distance__m = 0.0\n" + classes);
    EXPECT_EQ(zero.min_axle_distance, 0.9);
    EXPECT_EQ(zero.max_axle_distance, 6.5);
}

TEST(VehicleClassesLoad, DerivedMaximumIsAtLeastZero)
{
    VehicleClasses v = load(two_axle("odd_10", -3.0, -2.0));
    EXPECT_EQ(v.max_axle_distance, 0.0);
    EXPECT_EQ(v.min_axle_distance, -3.0);
}

TEST(VehicleClassesLoad, OneAxleClassesAddNothingToTheDerivedDistances)
{
    const std::string moto = "[moto_5]\ncategory = 0\nmax_GVW__kN = 5\nnumber_of_axles = 1\n";
    VehicleClasses only = load(moto);
    EXPECT_EQ(only.min_axle_distance, INF);
    EXPECT_EQ(only.max_axle_distance, 0.0);
    VehicleClasses both = load(moto + two_axle("car_10", 1.0, 3.2));
    EXPECT_EQ(both.min_axle_distance, 1.0);
    EXPECT_EQ(both.max_axle_distance, 3.2);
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

TEST(VehicleClassesMatch, BoundsAreInclusive)
{
    VehicleClasses v = load(two_axle("car_10", 1.0, 3.2));
    EXPECT_EQ(v.match({1.0}), 10);
    EXPECT_EQ(v.match({3.2}), 10);
    EXPECT_EQ(v.match({2.0}), 10);
    EXPECT_EQ(v.match({std::nextafter(1.0, 0.0)}), 140);
    EXPECT_EQ(v.match({std::nextafter(3.2, 4.0)}), 140);
    EXPECT_TRUE(v.classes[0].match({1.0}));
    EXPECT_FALSE(v.classes[0].match({0.5}));
}

TEST(VehicleClassesMatch, OverlappingBoundsGiveTheLowestSubclass)
{
    VehicleClasses v = load(two_axle("van_20", 2.9, 4.0) + two_axle("car_10", 1.0, 2.9));
    EXPECT_EQ(v.match({2.9}), 10);
    EXPECT_EQ(v.match({3.0}), 20);
}

TEST(VehicleClassesMatch, EqualSubclassesGiveTheOneEarlierInTheFile)
{
    VehicleClasses v = load(two_axle("x_30_a", 1.0, 3.0, "axle_configuration = A\n") +
                            two_axle("x_30_b", 2.0, 4.0, "axle_configuration = B\n"));
    EXPECT_EQ(v.match({2.5}), 30);
    EXPECT_EQ(v.match({3.5}), 30);
    EXPECT_EQ(v.vehicleclass(30).axle_configuration, std::optional<std::string>("A"));
    EXPECT_TRUE(v.classes[0].match({2.5}));
    EXPECT_EQ(v.classes[0].axle_configuration, std::optional<std::string>("A"));
}

TEST(VehicleClassesMatch, LengthMustEqualTheBoundLists)
{
    VehicleClasses v =
        load(two_axle("car_10", 1.0, 3.2) + "[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = 3\n"
                                            "max_axle_distance__m = 6.5,1.75\nmin_axle_distance__m = 2.9,0.9\n");
    EXPECT_EQ(v.match({3.0, 1.3}), 40);
    EXPECT_EQ(v.match({3.0}), 10);
    EXPECT_EQ(v.match({3.0, 1.3, 1.3}), 140);
    EXPECT_EQ(v.match({}), 140);
    EXPECT_FALSE(v.classes[1].match({3.0}));
}

TEST(VehicleClassesMatch, NotANumberNeverMatches)
{
    VehicleClasses v =
        load(two_axle("car_10", 1.0, 3.2) + "[wide_20]\ncategory = 1\nmax_GVW__kN = 35\nnumber_of_axles = 2\n"
                                            "max_axle_distance__m = inf\nmin_axle_distance__m = -inf\n");
    EXPECT_EQ(v.match({NaN}), 140);
    EXPECT_EQ(v.match({100.0}), 20);
    VehicleClasses nan_bounds = load("[odd_10]\ncategory = 1\nmax_GVW__kN = 35\nnumber_of_axles = 2\n"
                                     "max_axle_distance__m = nan\nmin_axle_distance__m = 1.0\n");
    EXPECT_EQ(nan_bounds.match({2.0}), 140);
}

TEST(VehicleClassesMatch, UnclassifiedSubclassMayBeAnExistingClass)
{
    VehicleClasses v = load("[classes]\nunclassified_vehicle_subclass = 10\n" + two_axle("car_10", 1.0, 3.2) +
                            two_axle("van_20", 3.3, 4.0));
    EXPECT_EQ(v.noclass, 10);
    EXPECT_EQ(v.match({2.0}), 10);
    EXPECT_EQ(v.match({9.0}), 10);
    EXPECT_EQ(v.match({3.5}), 20);
}

// Implementer's choice: a one-axle class has empty bound lists and matches the empty list.
TEST(VehicleClassesMatch, OneAxleClassMatchesTheEmptyDistanceList)
{
    VehicleClasses v = load("[moto_5]\ncategory = 0\naxle_configuration = M1\nmax_GVW__kN = 5\nnumber_of_axles = 1\n" +
                            two_axle("car_10", 1.0, 3.2));
    EXPECT_EQ(v.match({}), 5);
    EXPECT_EQ(v.match({2.0}), 10);
    EXPECT_TRUE(v.classes[0].match({}));
    EXPECT_FALSE(v.classes[0].match({2.0}));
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
