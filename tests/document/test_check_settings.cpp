// wimdesk_checks.conf: every setting has a range and is refused outside it, a lower bound above
// its upper one is refused, and a file that asks for unbounded interpolation work is refused; each
// message names the file, the section and the key.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "check_settings.h"
#include "failure.h"
#include "hostile_settings.h"
#include "ini_reader.h"
#include "scratch_folder.h"

using wimdesk::CheckSettings;
using wimdesk::load_check_settings;

namespace {

class Settings : public testing::Test {
protected:
    // The message of loading this text, without the path it starts with ("" when it loads).
    std::string refusal(const std::string& text)
    {
        std::ofstream(path_, std::ios::trunc) << text;
        const std::string message = failure_message([&] { settings_ = load_check_settings(path_); });
        if (message.empty()) return "";
        if (message.rfind(path_ + ": ", 0) != 0) return "(no path) " + message;
        return message.substr(path_.size() + 2);
    }

    const ScratchFolder folder_{"check-settings"};
    const std::string path_ = folder_.file("wimdesk_checks.conf");
    CheckSettings settings_;
};

}  // namespace

TEST_F(Settings, EveryValueOutsideItsRangeIsRefusedNamingSectionAndKey)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        // overflowed into a window that found nothing
        {"[thresholds]\nduplicate_window__s = 1e300\n",
         "[thresholds] duplicate_window__s: '1e300' must be from 0 to 3600 s"},
        {"[thresholds]\nduplicate_window__s = -0.1\n",
         "[thresholds] duplicate_window__s: '-0.1' must be from 0 to 3600 s"},
        {"[thresholds]\nduplicate_weight_tolerance__t = -0.05\n",
         "[thresholds] duplicate_weight_tolerance__t: '-0.05' must be from 0 to 1000 t"},
        {"[thresholds]\nduplicate_distance_tolerance__m = -0.01\n",
         "[thresholds] duplicate_distance_tolerance__m: '-0.01' must be from 0 to 100 m"},
        {"[thresholds]\ngvw_tolerance__percent = -1\n",
         "[thresholds] gvw_tolerance__percent: '-1' must be from 0 to 100 %"},
        {"[thresholds]\nghost_weight_share = 1.5\n", "[thresholds] ghost_weight_share: '1.5' must be from 0 to 1"},
        {"[thresholds]\nghost_max_gap__m = -1\n", "[thresholds] ghost_max_gap__m: '-1' must be from 0 to 100 m"},
        {"[plausible]\nmax_axle_weight__t = 0\n",
         "[plausible] max_axle_weight__t: '0' must be above 0 and at most 1000 t"},
        {"[plausible]\nmax_axle_distance__m = 1e9\n",
         "[plausible] max_axle_distance__m: '1e9' must be above 0 and at most 100 m"},
        {"[plausible]\nmax_speed__kmh = -5\n",
         "[plausible] max_speed__kmh: '-5' must be above 0 and at most 1000 km/h"},
        {"[plausible]\nmax_gross_weight__t = 20000\n",
         "[plausible] max_gross_weight__t: '20000' must be above 0 and at most 10000 t"},
        {"[plausible]\nmin_lane = -1\n", "[plausible] min_lane: '-1' must be from 0 to 1000"},
        {"[plausible]\nmin_rcs = -2000\n", "[plausible] min_rcs: '-2000' must be from -1000 to 1000"},
        {"[site]\nband__percent = 101\n", "[site] band__percent: '101' must be from 0 to 100 %"},
        {"[site]\nmax_unclassified__percent = -3\n", "[site] max_unclassified__percent: '-3' must be from 0 to 100 %"},
        {"[site]\nsteering_weight_max__t = -1\n", "[site] steering_weight_max__t: '-1' must be from 0 to 1000 t"},
        {"[site]\ndrive_spacing_min__m = 200\n", "[site] drive_spacing_min__m: '200' must be from 0 to 100 m"},
        {"[site]\nmax_vehicles_per_hour = 1e6\n", "[site] max_vehicles_per_hour: '1e6' must be from 0 to 100000"},
        {"[site]\ntractor_semi_classes = 110, -1\n", "[site] tractor_semi_classes: '-1' must be from 0 to 999999"},
        // a lower bound above its upper one, both written or one against the other's default
        {"[plausible]\nmin_rcs = 60\nmax_rcs = 50\n", "[plausible] min_rcs: 60 is above max_rcs (50)"},
        {"[plausible]\nmin_rcs = 150\n", "[plausible] min_rcs: 150 is above max_rcs (100)"},
        {"[plausible]\nmax_rcs = -1\n", "[plausible] max_rcs: -1 is below min_rcs (0)"},
        {"[site]\nsteering_weight_max__t = 5\nsteering_weight_min__t = 7\n",
         "[site] steering_weight_min__t: 7 is above steering_weight_max__t (5)"},
        {"[site]\ndrive_spacing_min__m = 1.5\ndrive_spacing_max__m = 1.25\n",
         "[site] drive_spacing_min__m: 1.5 is above drive_spacing_max__m (1.25)"},
        {"[site]\nmin_vehicles_per_hour = 500\nmax_vehicles_per_hour = 100\n",
         "[site] min_vehicles_per_hour: 500 is above max_vehicles_per_hour (100)"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.text), c.message) << c.text;

    // The edges belong to the ranges.
    const char* edges[] = {
        "[thresholds]\nduplicate_window__s = 3600\nghost_weight_share = 1\ngvw_tolerance__percent = 0\n",
        "[thresholds]\nduplicate_window__s = 0\nghost_max_gap__m = 100\n",
        "[plausible]\nmax_axle_weight__t = 1000\nmin_lane = 0\nmin_rcs = 5\nmax_rcs = 5\n",
        "[site]\nsteering_weight_min__t = 6\nsteering_weight_max__t = 6\nband__percent = 100\n",
        "[site]\nmin_vehicles_per_hour = 0\ntractor_semi_classes = 0, 999999\n",
    };
    for (const char* text : edges) EXPECT_EQ(refusal(text), "") << text;
    EXPECT_EQ(settings_.site.tractor_semi_classes, (std::vector<long long>{0, 999999}));
    EXPECT_EQ(refusal("[thresholds]\nduplicate_window__s = 3600\n"), "");
    EXPECT_EQ(settings_.thresholds.duplicate_window_s, 3600.0);
}

TEST_F(Settings, InterpolationThatExpandsToNothingIsRefusedByItsWork)
{
    // 71 KB: 950^5 references, all of them empty, before the first key reads "50".
    const std::string text = hostile::empty_expansion_checks(950);
    EXPECT_GT(text.size(), 70000u);
    EXPECT_EQ(refusal(text), "section 'plausible': key 'max_axle_weight__t': the interpolation takes more than " +
                                 std::to_string(wimdesk::IniFile::MAX_LOOKUP_STEPS) + " steps");
    // Within the bound the same shape is read.
    EXPECT_EQ(refusal(hostile::empty_expansion_checks(3) + "[thresholds]\nduplicate_window__s = 2\n"),
              "[plausible] max_axle_distance__m: '' is no number");
}
