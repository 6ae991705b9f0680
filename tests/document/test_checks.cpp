// The checks: what each finds and says, the settings file, and findings kept up to date per vehicle.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "checks.h"
#include "error.h"
#include "replacing_file.h"
#include "scratch_folder.h"
#include "site_health.h"
#include "tag_path.h"

namespace {

using namespace wimdesk;

const char* const CATALOGUE = R"([classes]
unclassified_vehicle_subclass = 140
max_axle_distance__m = 12.0

[car_20]
category = 2
axle_configuration = C2
max_GVW__kN = 35.0
number_of_axles = 2
max_axle_distance__m = 3.05
min_axle_distance__m = 2.2

[rigid_50]
category = 5
axle_configuration = H3
max_GVW__kN = 255.0
number_of_axles = 3
max_axle_distance__m = 5.0,1.45
min_axle_distance__m = 3.2,1.25
max_axle_weight__kN = 1,100;2+3,190

[semi_110]
category = 5
axle_configuration = H2S3
max_GVW__kN = 392.0
number_of_axles = 5
max_axle_distance__m = 4.0,9.0,1.45,1.45
min_axle_distance__m = 3.0,4.5,1.2,1.2
)";

struct V {
    std::string ts = "2023-03-06-10-00-00-000", lane = "1", cls = "20", axgrps = "11";
    std::vector<std::string> w = {"7", "6"}, d = {"2.7"};
    std::string gvw;  // empty: the sum
    std::string naxles, v = "25", extra;
};

std::string vehicle_xml(const V& v)
{
    std::string w, d;
    double sum = 0;
    for (const auto& x : v.w) {
        w += "<w>" + x + "</w>";
        sum += std::atof(x.c_str());
    }
    for (const auto& x : v.d) d += "<d>" + x + "</d>";
    const std::string naxles = v.naxles.empty() ? std::to_string(v.w.size()) : v.naxles;
    char gvw[64];
    std::snprintf(gvw, sizeof gvw, "%g", sum);
    return "<vehicle><wim><ts>" + v.ts + "</ts><lane>" + v.lane + "</lane><naxles>" + naxles + "</naxles><cls>" +
           v.cls + "</cls><axconfig>C2</axconfig><axgrps>" + v.axgrps + "</axgrps><v>" + v.v + "</v><gvw>" +
           (v.gvw.empty() ? gvw : v.gvw) + "</gvw><acws>" + w + "</acws><ads>" + d + "</ads>" + v.extra +
           "</wim></vehicle>\n";
}

class Checks : public testing::Test {
protected:
    // A folder with the catalogue, the data file of these vehicles and, optionally, a settings file.
    std::unique_ptr<SWD> open(const std::vector<V>& vehicles, const std::string& settings_text = "")
    {
        static int n = 0;
        folder_ = scratch_.file(std::to_string(n++));
        mkdir(folder_.c_str(), 0700);
        std::ofstream(folder_ + "/vehicle_classes.conf") << CATALOGUE;
        std::string xml = "<?xml version=\"1.0\" ?>\n<swd version=\"1\"><site><name>S</name><vehicles>\n";
        for (const V& v : vehicles) xml += vehicle_xml(v);
        std::ofstream(folder_ + "/data.swd") << xml + "</vehicles></site></swd>\n";
        if (!settings_text.empty()) std::ofstream(folder_ + "/wimdesk_checks.conf") << settings_text;
        settings_ = load_check_settings(check_settings_path(folder_ + "/data.swd"));
        return std::make_unique<SWD>(folder_ + "/data.swd", folder_ + "/vehicle_classes.conf");
    }

    std::vector<Finding> findings_of(const SWD& swd, size_t i)
    {
        return check_vehicle(swd, swd.vehicles[i], settings_, false);
    }

    static const Finding* find(const std::vector<Finding>& fs, const std::string& id)
    {
        for (const Finding& f : fs)
            if (f.check == id) return &f;
        return nullptr;
    }

    ScratchFolder scratch_{"checks"};
    std::string folder_;
    CheckSettings settings_;
};

V car() { return V{}; }

TEST_F(Checks, EachCheckFindsItsFaultAndNamesTheValues)
{
    struct Case {
        const char* what;
        V vehicle;
        const char* check;
        std::vector<std::string> in_reason;
        const char* suggestion;  // "" for none
    };
    V ghost = car();  // a sensor's extra axle in the middle of a car's wheelbase, in one group
    ghost.cls = "140";
    ghost.axgrps = "3";
    ghost.w = {"6.5", "2.1", "5.8"};
    ghost.d = {"1.3", "1.4"};
    V close = car();  // a light axle 0.45 m behind a heavy one, whatever the class
    close.cls = "50";
    close.axgrps = "111";
    close.w = {"60", "2.1", "70"};
    close.d = {"0.45", "4.0"};
    V two = car();  // two cars 6.5 m apart
    two.cls = "140";
    two.axgrps = "1111";
    two.w = {"7", "6", "7", "6"};
    two.d = {"2.7", "6.5", "2.6"};
    V long_gap = car();
    long_gap.cls = "140";
    long_gap.axgrps = "11";
    long_gap.d = {"14.0"};
    V mismatch = car();
    mismatch.cls = "50";
    V unequal = car();
    unequal.cls = "50";
    unequal.axgrps = "12";
    unequal.w = {"50", "80", "60"};
    unequal.d = {"4.0", "1.3"};
    V gvw = car();
    gvw.gvw = "20";
    V heavy = car();
    heavy.cls = "50";
    heavy.axgrps = "12";
    heavy.w = {"110", "100", "100"};
    heavy.d = {"4.0", "1.3"};
    V counted = car();
    counted.naxles = "3";
    V text = car();
    text.d = {"x"};  // a weight that is no number stops the opening itself
    V fast = car();
    fast.v = "90";
    V zero = car();
    zero.d = {"0"};
    zero.cls = "140";
    V truck_category = car();  // re-classified as a car, the category left as it was
    truck_category.extra = "<cat>5</cat>";

    const std::vector<Case> cases = {
        {"unclassified", ghost, "unclassified", {"class 140"}, ""},
        {"ghost in a group",
         ghost,
         "ghost-axle",
         {"axle 2 weighs 0.21 t at 1.30 m behind axle 1 (0.66 t)", "without it the vehicle is class 20, C2"},
         "Delete axle 2 → class 20, C2"},
        {"ghost close behind",
         close,
         "ghost-axle",
         {"axle 2 weighs 0.21 t at 0.45 m behind axle 1 (6.12 t)"},
         "Delete axle 2 → class 140, unclassified"},
        {"two cars",
         two,
         "two-vehicles",
         {"A2 (6.50 m)", "class 20, C2 in front", "class 20, C2 behind"},
         "Divide at A2 → class 20, C2 + class 20, C2"},
        {"a gap over the catalogue's longest", long_gap, "two-vehicles", {"A1 is 14.00 m", "12.00 m"}, ""},
        {"class mismatch", mismatch, "class-mismatch", {"2.70 m give class 20 (C2)", "holds class 50 (H3)"}, ""},
        {"unequal group", unequal, "unequal-group", {"axles 2 to 3 weighed 8.15, 6.12 t", "7.14 t"}, ""},
        {"gross weight", gvw, "gvw-sum", {"gross weight 2.04 t", "add up to 1.33 t"}, "Set the gross weight to 1.33 t"},
        {"overload",
         heavy,
         "overload",
         {"gross weight 31.60 t is over the class's 25.99 t", "axles 2+3 carry 20.39 t"},
         ""},
        {"axle count", counted, "inconsistent", {"the axle count is 3 but there are 2 axle weights"}, ""},
        {"no number", text, "inconsistent", {"A1 'x' is no number"}, ""},
        {"speed", fast, "implausible", {"speed 324.00 km/h outside 0 to 250.00 km/h"}, ""},
        {"distance", zero, "implausible", {"A1 0.00 m not above 0"}, ""},
        {"category", truck_category, "inconsistent", {"category '5', but class 20 is of category 2"}, ""},
    };
    for (const Case& c : cases) {
        auto swd = open({c.vehicle});
        auto fs = findings_of(*swd, 0);
        const Finding* f = find(fs, c.check);
        ASSERT_TRUE(f) << c.what;
        for (const std::string& part : c.in_reason)
            EXPECT_NE(f->reason.find(part), std::string::npos) << c.what << ": " << f->reason;
        EXPECT_EQ(f->suggestion.text, c.suggestion) << c.what;
    }

    // A good car gives nothing, with its category or without; a class the catalogue does not
    // hold has no category to compare with.
    V with_category = car();
    with_category.extra = "<cat>2</cat>";
    V unknown_class = car();
    unknown_class.cls = "30";
    unknown_class.extra = "<cat>0</cat>";
    const std::pair<V, const char*> good[] = {
        {car(), ""}, {with_category, ""}, {unknown_class, "[enabled]\nclass-mismatch = 0\n"}};
    for (const auto& [vehicle, settings] : good) {
        auto swd = open({vehicle}, settings);
        EXPECT_TRUE(findings_of(*swd, 0).empty()) << vehicle.cls << vehicle.extra;
    }
}

TEST_F(Checks, SettingsFileOverridesDefaultsAndRefusesWhatItDoesNotKnow)
{
    V mismatch = car();
    mismatch.cls = "50";
    auto swd = open({mismatch}, "[enabled]\nclass-mismatch = 0\n[plausible]\nmax_speed__kmh = 80\n");
    EXPECT_FALSE(settings_.enabled("class-mismatch"));
    EXPECT_EQ(settings_.plausible.max_speed_kmh, 80.0);
    auto fs = findings_of(*swd, 0);
    EXPECT_FALSE(find(fs, "class-mismatch"));
    ASSERT_TRUE(find(fs, "implausible"));                        // 90 km/h over the site's 80
    EXPECT_EQ(settings_.thresholds.gvw_tolerance_percent, 1.0);  // untouched default

    struct Bad {
        const char* text;
        const char* in_message;
    } bad[] = {
        {"[plausible]\nmax_sped__kmh = 80\n", "[plausible] max_sped__kmh: no such key"},
        {"[plausible]\nmax_speed__kmh = fast\n", "[plausible] max_speed__kmh: 'fast' is no number"},
        {"[thresholds]\nduplicate_window__s = 0x1p3\n", "duplicate_window__s: '0x1p3' is no number"},
        {"[enabled]\nghost = 0\n", "[enabled] ghost: no check has this id"},
        {"[site]\ntractor_semi_classes = 110, H2S3\n", "tractor_semi_classes: 'H2S3'"},
        {"[checks]\nx = 1\n", "[checks]: no such section"},
    };
    const ScratchFolder folder("checks");
    for (const Bad& b : bad) {
        const std::string path = folder.file("bad.conf");
        std::ofstream(path) << b.text;
        try {
            load_check_settings(path);
            ADD_FAILURE() << b.text;
        } catch (const Error& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(path, 0), 0u) << message;
            EXPECT_NE(message.find(b.in_message), std::string::npos) << message;
        }
    }
    // No file: the defaults.
    EXPECT_EQ(load_check_settings(folder.file("none/wimdesk_checks.conf")).plausible.max_speed_kmh, 250.0);
}

TEST_F(Checks, FindingsFollowCorrectionsOfOneVehicle)
{
    V ghost = car();
    ghost.lane = "2";
    ghost.cls = "140";
    ghost.axgrps = "3";
    ghost.w = {"6.5", "2.1", "5.8"};
    ghost.d = {"1.3", "1.4"};
    V twin = car();  // the first car's passage written twice
    twin.ts = "2023-03-06-10-00-00-050";
    V two = car();
    two.ts = "2023-03-06-11-00-00-000";
    two.cls = "140";
    two.axgrps = "1111";
    two.w = {"7", "6", "7", "6"};
    two.d = {"2.7", "6.5", "2.6"};
    auto swd = open({car(), ghost, twin, two});
    DocumentChecks checks(*swd, settings_);
    ASSERT_TRUE(checks.check_all());
    EXPECT_EQ(checks.counts().at("ghost-axle"), 1u);
    EXPECT_EQ(checks.counts().at("duplicate"), 2u);  // the car and its twin, not the ghost car of lane 2
    ASSERT_TRUE(find(checks.findings(1), "duplicate"));
    EXPECT_NE(find(checks.findings(1), "duplicate")->reason.find("record 3 of the same lane passed 0.05 s later"),
              std::string::npos);

    // Deleting the ghost axle as suggested: the finding goes, the car keeps its own weights.
    const Suggestion s = find(checks.findings(2), "ghost-axle")->suggestion;
    apply_suggestion(*swd, 1, s);
    EXPECT_EQ(checks.recheck(2), std::vector<VehicleId>{2});
    EXPECT_FALSE(find(checks.findings(2), "ghost-axle"));
    EXPECT_FALSE(find(checks.findings(2), "unclassified"));
    EXPECT_EQ(checks.counts().at("ghost-axle"), 0u);
    EXPECT_EQ(find_text(swd->vehicles[1], "wim/acws/w[1]"), "6.5");
    EXPECT_EQ(find_text(swd->vehicles[1], "wim/acws/w[2]"), "5.8");
    // Its own weights back, the car holds no mean of opening: the finding goes with the ghost.
    EXPECT_FALSE(find(checks.findings(2), "unequal-group"));
    EXPECT_EQ(checks.counts().at("unequal-group"), 0u);
    // Deleted by hand, the ghost leaves the mean of opening on the others: the save writes it.
    auto by_hand = open({ghost});
    DocumentChecks hand_checks(*by_hand, settings_);
    ASSERT_TRUE(hand_checks.check_all());
    by_hand->delete_axle(0, 1);
    hand_checks.recheck(1);
    EXPECT_TRUE(find(hand_checks.findings(1), "unequal-group"));

    // Moving the twin's time away clears the duplicate of both.
    swd->edit_text(2, "wim/ts", "2023-03-06-10-00-05-000");
    std::vector<VehicleId> changed = checks.recheck(3);
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, (std::vector<VehicleId>{1, 3}));
    EXPECT_EQ(checks.counts().at("duplicate"), 0u);

    // The two parts of a division share time and lane and are no duplicates.
    apply_suggestion(*swd, 3, find(checks.findings(4), "two-vehicles")->suggestion);
    const VehicleId rear = swd->vehicle_id(4);
    checks.recheck(4);
    checks.recheck(rear);
    EXPECT_TRUE(checks.findings(4).empty());
    EXPECT_TRUE(checks.findings(rear).empty());
    EXPECT_EQ(checks.counts().at("two-vehicles"), 0u);
    EXPECT_EQ(checks.counts().at("duplicate"), 0u);
}

// A duplicate is one passage written twice: same lane, within the window, and the same axles.
TEST_F(Checks, DuplicateIsTheSamePassageWrittenTwice)
{
    auto later = [](V v, const char* ms = "050") {
        v.ts = std::string("2023-03-06-10-00-00-") + ms;
        return v;
    };
    V heavier = car();
    heavier.w = {"7.39", "6"};  // 0.04 t more on the first axle
    V much_heavier = car();
    much_heavier.w = {"7.6", "6"};  // 0.06 t more
    V near = car();
    near.d = {"2.71"};
    V farther = car();
    farther.d = {"2.72"};
    V three = car();
    three.cls = "50";
    three.axgrps = "12";
    three.w = {"7", "3", "3"};
    three.d = {"2.7", "1.3"};
    V other_lane = car();
    other_lane.lane = "2";
    V written_again = car();
    written_again.w = {"7.0", "6.00"};
    struct Case {
        const char* what;
        V second;
        const char* settings;
        size_t duplicates;
    } cases[] = {
        {"the same passage", later(car()), "", 2},
        {"the same passage, other number text", later(written_again),
         "[thresholds]\nduplicate_weight_tolerance__t = 0\n", 2},
        {"another lane", later(other_lane), "", 0},
        {"outside the window", later(car(), "500"), "", 0},
        {"another axle count", later(three), "", 0},
        {"a weight within the tolerance", later(heavier), "", 2},
        {"a weight beyond it", later(much_heavier), "", 0},
        {"a distance within the tolerance", later(near), "", 2},
        {"a distance beyond it", later(farther), "", 0},
        {"the site's wider tolerance", later(farther), "[thresholds]\nduplicate_distance_tolerance__m = 0.05\n", 2},
        {"at the same time", later(car(), "000"), "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto swd = open({car(), c.second}, c.settings);
        DocumentChecks checks(*swd, settings_);
        ASSERT_TRUE(checks.check_all());
        EXPECT_EQ(checks.counts().at("duplicate"), c.duplicates);
    }
}

// The bundled sample corrected as the checks suggest: its divisions leave pairs of one time and
// lane, which after a save and a reopen only their axles tell from duplicates.
TEST_F(Checks, TheDividedPartsOfTheCorrectedSampleAreNoDuplicatesAfterAReopen)
{
    const std::string examples = std::string(WIMDESK_EXAMPLES) + "/";
    const std::string folder = scratch_.file("sample");
    mkdir(folder.c_str(), 0700);
    const std::string catalogue = folder + "/vehicle_classes.conf", saved = folder + "/corrected.swd";
    std::filesystem::copy_file(examples + "vehicle_classes.conf", catalogue);
    size_t divisions = 0;
    {
        SWD doc(examples + "sample.swd", catalogue);
        DocumentChecks checks(doc, {});
        ASSERT_TRUE(checks.check_all());
        for (long long row = 0; row < static_cast<long long>(doc.length()); ++row)
            for (const Finding& f : checks.findings(doc.vehicle_id(row)))
                if (f.check == "ghost-axle" || f.check == "two-vehicles") {
                    apply_suggestion(doc, row, f.suggestion);
                    divisions += f.check == "two-vehicles";
                    break;
                }
        write_file_replacing(saved, [&](const ChunkSink& sink) { doc.get_swd_generator(sink, false); });
    }
    ASSERT_EQ(divisions, 5u);

    auto duplicates = [&](const std::string& path) {
        SWD doc(path, catalogue);
        DocumentChecks checks(doc, {});
        EXPECT_TRUE(checks.check_all());
        return checks.counts().at("duplicate");
    };
    EXPECT_EQ(duplicates(saved), 0u);

    // One part of a division written twice is one passage twice: found, the other part not.
    std::ifstream in(saved);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    auto time_of = [](const std::string& line) {
        const size_t at = line.find("<ts>");
        return at == std::string::npos ? std::string() : line.substr(at, 27);
    };
    std::map<std::string, size_t> seen;
    size_t part = 0;
    for (size_t i = 0; i < lines.size() && !part; ++i) {
        if (lines[i].find("<vehicle>") == std::string::npos) continue;
        if (!seen.emplace(time_of(lines[i]), i).second) part = i;
    }
    ASSERT_NE(part, 0u);
    lines.insert(lines.begin() + std::ptrdiff_t(part) + 1, lines[part]);
    const std::string twice = folder + "/twice.swd";
    std::ofstream out(twice);
    for (const std::string& line : lines) out << line;
    out.close();
    EXPECT_EQ(duplicates(twice), 2u);
}

TEST_F(Checks, SiteHealthPerLaneAndDayWithBands)
{
    std::vector<V> vs;
    auto semi = [](const char* ts, const char* w1) {
        V v;
        v.ts = ts;
        v.cls = "110";
        v.axgrps = "113";
        v.w = {w1, "90", "60", "60", "60"};
        v.d = {"3.5", "6.0", "1.3", "1.3"};
        return v;
    };
    vs.push_back(semi("2023-03-06-08-00-00-000", "58.86"));  // 6.00 t
    vs.push_back(semi("2023-03-06-09-00-00-000", "58.86"));
    vs.push_back(semi("2023-03-07-08-00-00-000", "68.67"));  // 7.00 t: drift
    V unclassified = car();
    unclassified.ts = "2023-03-07-09-00-00-000";
    unclassified.cls = "140";
    vs.push_back(unclassified);
    auto swd = open(vs);
    SiteHealth h = site_health(*swd, settings_.site);
    EXPECT_EQ(h.semi_classes, std::vector<long long>{110});
    ASSERT_EQ(h.days.size(), 2u);
    EXPECT_EQ(h.days[0].day, "2023-03-06");
    EXPECT_EQ(h.days[0].semis, 2u);
    EXPECT_NEAR(*h.days[0].steering_t, 6.0, 1e-9);
    EXPECT_NEAR(*h.days[0].spacing_m, 1.3, 1e-9);
    EXPECT_FALSE(h.days[0].steering_out);
    EXPECT_NEAR(*h.days[1].steering_t, 7.0, 1e-9);
    EXPECT_TRUE(h.days[1].steering_out);  // the median 6.00 t ± 5 %
    EXPECT_NEAR(h.days[1].unclassified_percent, 50.0, 1e-9);
    EXPECT_TRUE(h.days[1].unclassified_out);
    EXPECT_FALSE(h.days[0].unclassified_out);
}

}  // namespace
