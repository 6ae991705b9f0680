// Small catalogues that ask for unbounded time, memory or message length: each is bounded, and
// messages that quote the file show its control characters escaped.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "failure.h"
#include "hostile_settings.h"
#include "ini_reader.h"
#include "vehicle_classes.h"

using wimdesk::IniFile;
using wimdesk::VehicleClasses;

namespace {

// A few hundred bytes: each level doubles the one below it twice over, ten levels deep.
std::string bomb(const std::string& section)
{
    std::string text = "[" + section + "]\nk0 = " + std::string(64, 'x') + "\n";
    for (int i = 1; i <= 9; ++i) {
        const std::string below = "%(k" + std::to_string(i - 1) + ")s";
        text += "k" + std::to_string(i) + " = " + below + below + below + below + "\n";
    }
    return text;
}

}  // namespace

TEST(HostileCatalogues, AnInterpolationBombFailsNamingSectionAndKey)
{
    const IniFile ini = IniFile::parse(bomb("s"), "bomb.conf");
    EXPECT_EQ(ini.get("s", "k4").size(), 64u * 256);  // 16 KiB: within the bound
    EXPECT_EQ(failure_message([&] { ini.get("s", "k9"); }),
              "bomb.conf: section 's': key 'k9': the value expands to more than 64 KiB");
}

TEST(HostileCatalogues, AllLookupsOfOneLoadAreBoundedTogether)
{
    const IniFile ini = IniFile::parse(bomb("s"), "bomb.conf");
    // Each 16 KiB: the thousandth and more pass 16 MiB.
    std::string message;
    int reads = 0;
    while (message.empty() && reads < 2000) {
        message = failure_message([&] { ini.get("s", "k4"); });
        ++reads;
    }
    EXPECT_EQ(reads, 1025);
    EXPECT_EQ(message, "bomb.conf: section 's': key 'k4': the values read from the file expand to more than 16 MiB "
                       "together");
}

TEST(HostileCatalogues, ABombFailsARequiredKeyAndCountsAsMissingInAnOptionalOne)
{
    const std::string car = "[car_10]\ncategory = 1\naxle_configuration = C2\nmax_GVW__kN = 35\nnumber_of_axles = 2\n"
                            "max_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n";
    // An optional key: as if it were not there.
    const std::string optional = bomb("DEFAULT") + "[classes]\ngroup_max_distance__m = %(k9)s\n" + car;
    const VehicleClasses classes = VehicleClasses::from_text(optional, "bomb.conf");
    EXPECT_EQ(classes.classes.size(), 1u);

    std::string required = bomb("DEFAULT") + car;
    required.replace(required.find("max_GVW__kN = 35"), 16, "max_GVW__kN = %(k9)s");
    EXPECT_EQ(failure_message([&] { VehicleClasses::from_text(required, "bomb.conf"); }),
              "bomb.conf: section 'car_10': key 'max_GVW__kN': the value expands to more than 64 KiB");
}

TEST(HostileCatalogues, InterpolationThatExpandsToNothingIsBoundedByItsWork)
{
    // Levels of ten references each to the level below, the lowest empty: the value is always
    // empty, the work ten times the level's count of references.
    struct Case {
        int levels;
        bool read;
    } cases[] = {{4, true}, {5, true}, {6, false}, {9, false}};
    for (const Case& c : cases) {
        const IniFile ini = IniFile::parse(hostile::empty_expansion("s", c.levels), "empty.conf");
        const std::string key = "a" + std::to_string(c.levels);
        const std::string message = failure_message([&] { EXPECT_EQ(ini.get("s", key), ""); });
        if (c.read) {
            EXPECT_EQ(message, "") << c.levels;
        } else {
            EXPECT_EQ(message,
                      "empty.conf: section 's': key '" + key + "': the interpolation takes more than 1048576 steps");
        }
        EXPECT_LE(ini.steps(), IniFile::MAX_LOOKUP_STEPS + 100) << c.levels;
    }
}

TEST(HostileCatalogues, TheWorkOfAllLookupsOfOneLoadIsBoundedTogether)
{
    // Each class's optional axle configuration fails its own bound and counts as missing; the
    // failed lookups add up, and past the bound of the file the next lookup fails the load.
    std::string text = hostile::empty_expansion("DEFAULT");
    for (int i = 0; i < 1000; ++i) text += hostile::car_class("car_" + std::to_string(i), "35", "%(a9)s");
    const std::string message = failure_message([&] { VehicleClasses::from_text(text, "empty.conf"); });
    EXPECT_EQ(message, "empty.conf: section 'car_31': key 'max_GVW__kN': the interpolation of the values read from the "
                       "file takes more than 33554432 steps together");

    // One such class loads, as if the key were not there; a required key fails.
    VehicleClasses one = VehicleClasses::from_text(
        hostile::empty_expansion("DEFAULT") + hostile::car_class("car_10", "35", "%(a9)s"), "empty.conf");
    ASSERT_EQ(one.classes.size(), 1u);
    EXPECT_FALSE(one.classes[0].axle_configuration);
    EXPECT_EQ(failure_message([] { VehicleClasses::from_text(hostile::empty_expansion_catalogue(), "empty.conf"); }),
              "empty.conf: section 'car_10': key 'max_GVW__kN': the interpolation takes more than 1048576 steps");
}

TEST(HostileCatalogues, ACancelStopsTheLoad)
{
    std::atomic<bool> cancel{true};
    const std::string text = hostile::car_class();
    EXPECT_THROW(IniFile::parse(text, "car.conf", &cancel), wimdesk::Cancelled);
    cancel = false;
    const IniFile ini = IniFile::parse(text, "car.conf", &cancel);
    cancel = true;
    EXPECT_THROW(ini.get("car_10", "category"), wimdesk::Cancelled);
}

TEST(HostileCatalogues, ManySectionsLoadInLinearTime)
{
    // Found by a search per header, 50,000 sections took half a minute.
    std::string text;
    for (int i = 0; i < 50000; ++i) text += "[s" + std::to_string(i) + "]\nk = " + std::to_string(i) + "\n";
    const IniFile ini = IniFile::parse(text, "many.conf");
    EXPECT_EQ(ini.sections().size(), 50000u);
    EXPECT_EQ(ini.get("s49999", "k"), "49999");
    EXPECT_EQ(failure_message([&] { IniFile::parse(text + "[s123]\n", "many.conf"); }),
              "many.conf: line 100001: section 's123' occurs twice");
}

TEST(HostileCatalogues, ManyBadLinesAreCountedNotListed)
{
    std::string text = "[s]\n";
    for (int i = 0; i < 100000; ++i) text += "bad line\n";
    const std::string message = failure_message([&] { IniFile::parse(text, "bad.conf"); });
    EXPECT_LT(message.size(), 1000u);
    EXPECT_NE(message.find("line 21 "), std::string::npos);
    EXPECT_EQ(message.find("line 22 "), std::string::npos);
    EXPECT_NE(message.find("line 2 'bad line', line 3 'bad line'"), std::string::npos) << message;
    EXPECT_EQ(message.substr(message.size() - 15), " and 99980 more");
}

TEST(HostileCatalogues, QuotedInputShowsControlCharactersEscaped)
{
    const std::string message = failure_message([] { IniFile::parse("[s]\n\x1b]0;owned\x07\n", "esc.conf"); });
    EXPECT_EQ(message, "esc.conf: lines that are no section header, key line, comment or continuation: line 2 "
                       "'\\x1b]0;owned\\x07'");
}
