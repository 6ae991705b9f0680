// Settings files that ask for unbounded work, and check settings out of their ranges: swdtool
// refuses them naming the file, the section and the key, within a generous CPU limit (an
// unbounded run would be ended by it).
#include <sys/stat.h>

#include "hostile_settings.h"
#include "tool_run.h"

namespace {

const std::string EXAMPLES = WIMDESK_EXAMPLES;
const ToolLimits BOUNDED = [] {
    ToolLimits limits;
    limits.cpu_seconds = 10;
    return limits;
}();

class HostileSettings : public SwdtoolTest {
protected:
    // A folder with a copy of the sample, this catalogue and, optionally, check settings.
    std::string sample_with(const std::string& catalogue, const std::string& settings = "")
    {
        std::string folder = dir_ + "site" + std::to_string(counter_++);
        mkdir(folder.c_str(), 0700);
        std::ofstream(folder + "/sample.swd", std::ios::binary) << read_text(EXAMPLES + "/sample.swd");
        std::ofstream(folder + "/vehicle_classes.conf", std::ios::binary) << catalogue;
        if (!settings.empty()) std::ofstream(folder + "/wimdesk_checks.conf", std::ios::binary) << settings;
        return folder;
    }
};

}  // namespace

TEST_F(HostileSettings, ACatalogueWhoseInterpolationsExpandToNothingIsRefused)
{
    const std::string folder = sample_with(hostile::empty_expansion_catalogue());
    const std::string conf = folder + "/vehicle_classes.conf";
    const std::string refusal = conf + ": section 'car_10': key 'max_GVW__kN': the interpolation takes more than "
                                       "1048576 steps";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"classes", conf},
                                                 {"info", folder + "/sample.swd"},
                                                 {"check", folder + "/sample.swd"}}) {
        const ToolRun r = run_swdtool(args, BOUNDED);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find(refusal), std::string::npos) << args[0] << ": " << r.err;
    }
}

TEST_F(HostileSettings, ChecksSettingsThatExpandToNothingOrLieOutsideTheirRangeAreRefused)
{
    const std::string catalogue = read_text(EXAMPLES + "/vehicle_classes.conf");
    struct Case {
        std::string settings, message;
    } cases[] = {
        {hostile::empty_expansion_checks(950),
         "section 'plausible': key 'max_axle_weight__t': the interpolation takes more than 1048576 steps"},
        {"[thresholds]\nduplicate_window__s = 1e300\n",
         "[thresholds] duplicate_window__s: '1e300' must be from 0 to 3600 s"},
        {"[site]\nsteering_weight_min__t = 7\nsteering_weight_max__t = 5\n",
         "[site] steering_weight_min__t: 7 is above steering_weight_max__t (5)"},
    };
    for (const Case& c : cases) {
        const std::string folder = sample_with(catalogue, c.settings);
        const ToolRun r = run_swdtool({"check", folder + "/sample.swd"}, BOUNDED);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(folder + "/wimdesk_checks.conf: " + c.message), std::string::npos) << r.err;
    }
}

TEST_F(HostileSettings, ADefaultSectionOfManyKeysIsReadInLinearTime)
{
    // Each of 360,000 lookups met all 66,000 keys of [DEFAULT]: minutes.
    const std::string conf = write_file("vehicle_classes.conf", hostile::wide_default_catalogue(66000, 30000));
    const ToolRun r = run_swdtool({"classes", conf, "--subclasses"}, BOUNDED);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("30009"), std::string::npos);
}
