// Catalogue queries, reclassification and overload checks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "scratch_folder.h"
#include "vehicle_classes.h"

using wimdesk::Error;
using wimdesk::ReclassRecord;
using wimdesk::ReclassValue;
using wimdesk::VehicleClass;
using wimdesk::VehicleClasses;

namespace {

VehicleClasses load(const std::string& text)
{
    const ScratchFolder folder("class_queries");
    const std::string path = folder.file("vehicle_classes.conf");
    std::ofstream(path, std::ios::binary) << text;
    return VehicleClasses(path);
}

// A two-axle class section; extra lines are added as they are.
std::string cls(const std::string& name, long long category, const std::string& code, const std::string& extra = "")
{
    return "[" + name + "]\ncategory = " + std::to_string(category) + "\n" +
           (code == "-" ? "" : "axle_configuration = " + code + "\n") +
           "max_GVW__kN = 100\nnumber_of_axles = 2\nmax_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n" + extra;
}

// Classes with codes for the queries; subclass 60 has no code, 70 an empty one.
VehicleClasses query_catalogue()
{
    return load(cls("car_10", 1, "C2") + cls("cart_11", 1, "C2T1") + cls("bus_30", 3, "B2") + cls("truck_40", 4, "H3") +
                cls("truck_41", 4, "H2") + cls("semi_110", 5, "H2S3") + cls("trailer_50", 4, "H2T2") +
                cls("moto_1", 0, "M1") + cls("van_20", 2, "V2") + cls("tractor_90", 6, "A2") + cls("none_60", 7, "-") +
                cls("empty_70", 7, "") + cls("light_25", 2, "L2") + cls("x_80", 8, "X2") + cls("car_12", 1, "C2"));
}

const ReclassValue* field(const ReclassRecord& r, const std::string& key)
{
    for (const auto& [k, v] : r)
        if (k == key) return &v;
    return nullptr;
}

ReclassRecord vehicle(long long cls, double gvw)
{
    return {{"wim/cls", cls}, {"wim/gvw", gvw}, {"wim/cat", 0LL}, {"wim/axconfig", std::string("?")}};
}

long long cls_of(const ReclassRecord& r) { return std::get<long long>(*field(r, "wim/cls")); }

// Classes 40 → 30 → 10 by lower limits.
const std::string CHAIN = cls("truck_40", 4, "H3", "lower_GVW_limit__kN = 35\nreclassify_down_to_subclass = 30\n") +
                          cls("van_30", 3, "V2", "lower_GVW_limit__kN = 20\nreclassify_down_to_subclass = 10\n") +
                          cls("car_10", 1, "C2");

}  // namespace

// --- Lists --------------------------------------------------------------------------------------

TEST(ClassQueries, Subclasses)
{
    VehicleClasses v = query_catalogue();
    EXPECT_EQ(v.subclasses(), (std::vector<long long>{1, 10, 11, 12, 20, 25, 30, 40, 41, 50, 60, 70, 80, 90, 110}));
    VehicleClasses twice = load(cls("a_20_x", 1, "C2") + cls("b_20_y", 1, "C2") + cls("c_10", 1, "C2"));
    EXPECT_EQ(twice.subclasses(), (std::vector<long long>{10, 20, 20}));
    EXPECT_TRUE(load("").subclasses().empty());
}

TEST(ClassQueries, Categories)
{
    EXPECT_EQ(query_catalogue().categories(), (std::vector<long long>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(load(cls("a_20", 5, "C2") + cls("b_30", -1, "C2") + cls("c_10", 5, "C2")).categories(),
              (std::vector<long long>{-1, 5}));
}

TEST(ClassQueries, AxleConfigurations)
{
    EXPECT_EQ(query_catalogue().axle_configurations(),
              (std::vector<std::string>{"A2", "B2", "C2", "C2T1", "H2", "H2S3", "H2T2", "H3", "L2", "M1", "V2", "X2"}));
    // Sorted by character code: capitals before small letters.
    EXPECT_EQ(load(cls("a_1", 1, "c2") + cls("b_2", 1, "C2")).axle_configurations(),
              (std::vector<std::string>{"C2", "c2"}));
}

TEST(ClassQueries, CategorisedAxleConfigurations)
{
    auto triples = query_catalogue().categorised_axle_configurations();
    ASSERT_EQ(triples.size(), 6u);
    const std::vector<std::pair<std::string, std::string>> names = {
        {"M", "Motorcycle"},      {"C", "Car"},    {"V", "Van"}, {"L", "LightCommercial"},
        {"H", "HeavyCommercial"}, {"A", "Tractor"}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(triples[i].letter, names[i].first);
        EXPECT_EQ(triples[i].name, names[i].second);
        for (const std::string& code : triples[i].codes) EXPECT_NE(code[0], 'B');
    }
    EXPECT_EQ(triples[0].codes, (std::vector<std::string>{"M1"}));
    EXPECT_EQ(triples[1].codes, (std::vector<std::string>{"C2", "C2T1"}));
    EXPECT_EQ(triples[2].codes, (std::vector<std::string>{"V2"}));
    EXPECT_EQ(triples[3].codes, (std::vector<std::string>{"L2"}));
    EXPECT_EQ(triples[4].codes, (std::vector<std::string>{"H2", "H2S3", "H2T2", "H3"}));
    EXPECT_EQ(triples[5].codes, (std::vector<std::string>{"A2"}));

    auto empty = load("").categorised_axle_configurations();
    ASSERT_EQ(empty.size(), 6u);
    for (const auto& t : empty) EXPECT_TRUE(t.codes.empty());
}

// --- Selections ---------------------------------------------------------------------------------

TEST(ClassQueries, WithCategory)
{
    VehicleClasses v = query_catalogue();
    EXPECT_EQ(v.with_category(1), (std::vector<long long>{10, 11, 12}));
    EXPECT_EQ(v.with_category(std::vector<long long>{4, 1}), (std::vector<long long>{10, 11, 12, 40, 41, 50}));
    EXPECT_EQ(v.with_category(std::vector<std::string>{"4", " 2 ", "+5"}),
              (std::vector<long long>{20, 25, 40, 41, 50, 110}));
    EXPECT_TRUE(v.with_category(99).empty());
    EXPECT_THROW(v.with_category(std::vector<std::string>{"4", "four"}), Error);
    EXPECT_THROW(v.with_category(std::vector<std::string>{"4.0"}), Error);
    EXPECT_THROW(v.with_category(std::vector<std::string>{""}), Error);
}

struct SelectionCase {
    std::vector<std::string> codes;
    bool rematch, invert;
    std::vector<long long> subclasses;
};

TEST(ClassQueries, WithAxleConfiguration)
{
    const std::vector<long long> every_coded = {1, 10, 11, 12, 20, 25, 30, 40, 41, 50, 80, 90, 110};
    const SelectionCase cases[] = {
        // Exact codes.
        {{"C2"}, false, false, {10, 12}},
        {{"H2", "C2"}, false, false, {10, 12, 41}},
        {{"H"}, false, false, {}},
        {{""}, false, false, {70}},
        {{}, false, false, {}},
        // Expressions matched at the start of the code, not necessarily to its end.
        {{"H2"}, true, false, {41, 50, 110}},
        {{"2"}, true, false, {}},
        {{"C2$"}, true, false, {10, 12}},
        {{"H[23]$", "C"}, true, false, {40, 41, 10, 11, 12}},
        // Listed once for each expression that selects it.
        {{"H2S", "H"}, true, false, {110, 40, 41, 50, 110}},
        // An empty expression matches every non-empty code, but no class without a code.
        {{""}, true, false, every_coded},
        // Inverted.
        {{"H2", "H3", "C2", "C2T1", "B2", "M1", "V2"}, false, true, {25, 50, 60, 70, 80, 90, 110}},
        {{"[A-LN-Z]"}, true, true, {1, 60, 70}},
        {{}, false, true, {1, 10, 11, 12, 20, 25, 30, 40, 41, 50, 60, 70, 80, 90, 110}},
    };
    VehicleClasses v = query_catalogue();
    for (const SelectionCase& c : cases) {
        std::string codes;
        for (const std::string& code : c.codes) codes += "'" + code + "' ";
        EXPECT_EQ(v.with_axle_configuration(c.codes, c.rematch, c.invert), c.subclasses)
            << codes << (c.rematch ? "rematch " : "") << (c.invert ? "inverted" : "");
    }
    EXPECT_EQ(v.with_axle_configuration({}, false, true), v.subclasses());
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"H(2"}, std::vector<std::string>{"[", "H"}})
        EXPECT_THROW(v.with_axle_configuration(bad, true), Error) << bad[0];
}

TEST(ClassQueries, InvertedSelectionDropsEverySubclassOfTheSelection)
{
    VehicleClasses v = load(cls("a_20_x", 1, "C2") + cls("b_20_y", 1, "V2") + cls("c_10", 1, "H2"));
    EXPECT_EQ(v.with_axle_configuration({"C2"}, false, true), (std::vector<long long>{10}));
}

// --- Reclassification ---------------------------------------------------------------------------

// What a record of a subclass and gross weight becomes: the passes' result, its subclass, and
// (where the row says) its category and code; NOT_CHECKED leaves a field out of the row.
const std::optional<ReclassValue> NOT_CHECKED;
const ReclassValue UNSET = std::monostate();

struct ReclassCase {
    const char* rule;
    std::string catalogue;
    long long start;
    double gvw;
    int maxiterations;
    bool result;
    long long end;
    std::optional<ReclassValue> category, code;
};

TEST(Reclassify, Moves)
{
    const std::string upper =
        CHAIN + cls("up_50", 4, "H2", "upper_GVW_limit__kN = 200\nreclassify_up_to_subclass = 40\n");
    const std::string up_only = cls("car_10", 1, "C2",
                                    "upper_GVW_limit__kN = 40\nreclassify_up_to_subclass = 20\n"
                                    "lower_GVW_limit__kN = 20\n") +
                                cls("van_20", 2, "V2");
    const std::string ping_pong = cls("a_40", 4, "H3", "upper_GVW_limit__kN = 50\nreclassify_up_to_subclass = 41\n") +
                                  cls("b_41", 4, "H2", "lower_GVW_limit__kN = 100\nreclassify_down_to_subclass = 40\n");
    const std::string to_no_class =
        cls("truck_40", 4, "H3", "lower_GVW_limit__kN = 35\nreclassify_down_to_subclass = 33\n");
    const std::string to_class_without_code =
        cls("truck_40", 4, "H3", "lower_GVW_limit__kN = 35\nreclassify_down_to_subclass = 20\n") + cls("x_20", 9, "-");
    const ReclassCase cases[] = {
        {"a chain downwards ends in the last class", CHAIN, 40, 15.0, 8, true, 10, 1LL, std::string("C2")},
        {"the chain stops where the weight fits", CHAIN, 40, 25.0, 8, true, 30, 3LL, std::string("V2")},
        {"the lower limit is strict: the record is untouched", upper, 40, 35.0, 8, true, 40, NOT_CHECKED,
         std::string("?")},
        {"the upper limit is strict", upper, 50, 200.0, 8, true, 50, NOT_CHECKED, NOT_CHECKED},
        {"above the upper limit", upper, 50, 200.5, 8, true, 40, NOT_CHECKED, std::string("H3")},
        {"an upward target without a downward one: light", up_only, 10, 5.0, 8, true, 10, NOT_CHECKED, NOT_CHECKED},
        {"an upward target without a downward one: heavy", up_only, 10, 45.0, 8, true, 20, NOT_CHECKED, NOT_CHECKED},
        {"ping-pong moves eight times, back where it began", ping_pong, 40, 70.0, 8, false, 40, NOT_CHECKED,
         NOT_CHECKED},
        {"ping-pong cut off after three moves", ping_pong, 40, 70.0, 3, false, 41, NOT_CHECKED, std::string("H2")},
        {"a target that is no class", to_no_class, 40, 15.0, 8, true, 33, UNSET, UNSET},
        {"a target that is no class, on the last pass", to_no_class, 40, 15.0, 1, false, 33, NOT_CHECKED, NOT_CHECKED},
        {"a target class without a code", to_class_without_code, 40, 15.0, 8, true, 20, 9LL, UNSET},
    };
    for (const ReclassCase& c : cases) {
        SCOPED_TRACE(c.rule);
        VehicleClasses v = load(c.catalogue);
        ReclassRecord r = vehicle(c.start, c.gvw);
        EXPECT_EQ(v.reclassify(r, c.maxiterations), c.result);
        EXPECT_EQ(cls_of(r), c.end);
        if (c.category) {
            EXPECT_TRUE(*field(r, "wim/cat") == *c.category);
        }
        if (c.code) {
            EXPECT_TRUE(*field(r, "wim/axconfig") == *c.code);
        }
        EXPECT_EQ(std::get<double>(*field(r, "wim/gvw")), c.gvw);  // never changed
    }
}

TEST(Reclassify, ZeroLimitOrTargetNeverMoves)
{
    VehicleClasses v =
        load(cls("a_40", 4, "H3",
                 "lower_GVW_limit__kN = 0\nreclassify_down_to_subclass = 10\n"
                 "upper_GVW_limit__kN = 0\nreclassify_up_to_subclass = 10\n") +
             cls("b_41", 4, "H3",
                 "lower_GVW_limit__kN = 30\nreclassify_down_to_subclass = 0\n"
                 "upper_GVW_limit__kN = 50\nreclassify_up_to_subclass = 0\n") +
             cls("c_42", 4, "H3", "lower_GVW_limit__kN = 30\nupper_GVW_limit__kN = 50\n") + cls("car_10", 1, "C2"));
    for (double gvw : {-5.0, 10.0, 100.0}) {
        for (long long c : {40, 41, 42}) {
            ReclassRecord r = vehicle(c, gvw);
            EXPECT_TRUE(v.reclassify(r));
            EXPECT_EQ(cls_of(r), c) << gvw;
        }
    }
}

TEST(Reclassify, PassCountingOnALongChain)
{
    // Class 10 + 10k sends a vehicle below 1000 kN to 10 + 10(k-1), down to class 10.
    std::string text = cls("c_10", 1, "C2");
    for (int k = 1; k <= 9; ++k)
        text += cls("c_" + std::to_string(10 + 10 * k), 1, "C2",
                    "lower_GVW_limit__kN = 1000\nreclassify_down_to_subclass = " + std::to_string(10 * k) + "\n");
    VehicleClasses v = load(text);
    struct Case {
        long long start;
        int maxiterations;
        bool result;
        long long end;
    };
    for (const Case& c : std::vector<Case>{
             {70, 8, true, 10},    // six moves, the seventh pass stops
             {80, 8, false, 10},   // seven moves, the eighth pass stops
             {90, 8, false, 10},   // eight moves
             {100, 8, false, 20},  // cut off after eight moves
             {10, 8, true, 10},    // no move
             {10, 1, false, 10},   // the only pass stops, but it was the last one
             {20, 2, false, 10},
             {20, 3, true, 10},
         }) {
        ReclassRecord r = vehicle(c.start, 500.0);
        EXPECT_EQ(v.reclassify(r, c.maxiterations), c.result) << c.start << " " << c.maxiterations;
        EXPECT_EQ(cls_of(r), c.end) << c.start << " " << c.maxiterations;
    }
}

TEST(Reclassify, WritesMissingFields)
{
    VehicleClasses v = load(CHAIN);
    ReclassRecord r = {{"wim/gvw", 25.0}, {"wim/cls", 40LL}};
    EXPECT_TRUE(v.reclassify(r));
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(cls_of(r), 30);
    EXPECT_EQ(std::get<long long>(*field(r, "wim/cat")), 3);
    EXPECT_EQ(std::get<std::string>(*field(r, "wim/axconfig")), "V2");
}

TEST(Reclassify, ProblemsStopThePassesAndNeverFail)
{
    VehicleClasses v = load(CHAIN);
    ReclassRecord no_cls = {{"wim/gvw", 15.0}};
    EXPECT_TRUE(v.reclassify(no_cls));
    EXPECT_EQ(no_cls.size(), 1u);
    ReclassRecord no_gvw = {{"wim/cls", 40LL}};
    EXPECT_TRUE(v.reclassify(no_gvw));
    EXPECT_EQ(no_gvw.size(), 1u);
    ReclassRecord text_gvw = {{"wim/cls", 40LL}, {"wim/gvw", std::string("15")}};
    EXPECT_TRUE(v.reclassify(text_gvw));
    EXPECT_EQ(cls_of(text_gvw), 40);
    ReclassRecord unset_gvw = {{"wim/cls", 40LL}, {"wim/gvw", std::monostate()}};
    EXPECT_TRUE(v.reclassify(unset_gvw));
    EXPECT_EQ(cls_of(unset_gvw), 40);
    ReclassRecord nan_gvw = vehicle(40, std::nan(""));
    EXPECT_TRUE(v.reclassify(nan_gvw));
    EXPECT_EQ(cls_of(nan_gvw), 40);
    ReclassRecord unknown = vehicle(77, 15.0);
    EXPECT_TRUE(v.reclassify(unknown));
    EXPECT_EQ(cls_of(unknown), 77);
    ReclassRecord integer_gvw = {{"wim/cls", 40LL}, {"wim/gvw", 15LL}};
    EXPECT_TRUE(v.reclassify(integer_gvw));
    EXPECT_EQ(cls_of(integer_gvw), 10);
}

// Implementer's choice: below one pass nothing is checked, the record stays and the result is false.
TEST(Reclassify, MaxIterationsBelowOne)
{
    VehicleClasses v = load(CHAIN);
    for (int n : {0, -1}) {
        ReclassRecord r = vehicle(40, 15.0);
        ReclassRecord before = r;
        EXPECT_FALSE(v.reclassify(r, n));
        EXPECT_EQ(r, before);
    }
}

// --- Overload checks ----------------------------------------------------------------------------

TEST(Overload, AxleOverloadExample)
{
    VehicleClasses v = load("[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = 3\n"
                            "max_axle_distance__m = 6.5,1.75\nmin_axle_distance__m = 2.9,0.9\n"
                            "max_axle_weight__kN = 1+2,190;3,115\n");
    const VehicleClass& c = v.classes.at(0);
    for (int round = 0; round < 2; ++round) {  // the limits stay usable
        auto overloads = c.aol({100, 95, 120});
        ASSERT_EQ(overloads.size(), 2u);
        EXPECT_EQ(overloads[0].first, (std::vector<long long>{0, 1}));
        EXPECT_EQ(overloads[0].second, (std::pair<double, double>{190, 5}));
        EXPECT_EQ(overloads[1].first, (std::vector<long long>{2}));
        EXPECT_EQ(overloads[1].second, (std::pair<double, double>{115, 5}));
    }
    EXPECT_TRUE(c.aol({100, 95}).empty());  // axle index 2 lies outside
    EXPECT_TRUE(c.aol({}).empty());
    EXPECT_TRUE(c.aol({95, 95, 115}).empty());  // equal to the limits
    auto one = c.aol({95, 95.5, 100});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].second, (std::pair<double, double>{190, 0.5}));
    EXPECT_EQ(c.aol({100, 95, 120, 500}).size(), 2u);  // axles without a limit are not checked
}

TEST(Overload, AxleOverloadStopsAtTheFirstIndexOutside)
{
    VehicleClasses v = load("[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = 3\n"
                            "max_axle_distance__m = 6.5,1.75\nmin_axle_distance__m = 2.9,0.9\n"
                            "max_axle_weight__kN = 1,10;4,10;2,10\n");
    EXPECT_TRUE(v.classes.at(0).aol({100, 100, 100}).empty());
    VehicleClasses zero = load("[truck_40]\ncategory = 4\nmax_GVW__kN = 260\nnumber_of_axles = 3\n"
                               "max_axle_distance__m = 6.5,1.75\nmin_axle_distance__m = 2.9,0.9\n"
                               "max_axle_weight__kN = 1,10;0,10\n");
    EXPECT_TRUE(zero.classes.at(0).aol({100, 100, 100}).empty());  // axle number 0 is index -1
}

TEST(Overload, ClassWithoutLimits)
{
    VehicleClasses v = load(cls("car_10", 1, "C2"));
    EXPECT_TRUE(v.classes.at(0).aol({1000, 1000}).empty());
}

TEST(Overload, GrossWeight)
{
    VehicleClasses v = load(cls("car_10", 1, "C2"));  // max_GVW 100
    const VehicleClass& c = v.classes.at(0);
    const std::pair<double, std::pair<double, double>> cases[] = {
        {100.0, {100, 0}},  // at the limit
        {std::nextafter(100.0, 0.0), {0, 0}},
        {50.0, {0, 0}},
        {120.5, {100, 20.5}},
    };
    for (const auto& [gvw, overload] : cases) EXPECT_EQ(c.vol(gvw), overload) << gvw;
}

// --- Named subclass sets ------------------------------------------------------------------------

TEST(NamedSubclasses, Sets)
{
    std::vector<long long> all = wimdesk::subclasses({"ALL"});
    ASSERT_EQ(all.size(), 9990u);
    for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], (long long)(10 + i));

    std::vector<long long> heavy = wimdesk::subclasses({"HEAVY"});
    ASSERT_EQ(heavy.size(), 100u);
    EXPECT_EQ(heavy.front(), 40);
    EXPECT_EQ(heavy.back(), 139);
}

TEST(NamedSubclasses, SmallSetsAndIntegerTexts)
{
    const std::pair<std::vector<std::string>, std::vector<long long>> cases[] = {
        {{"SEMI5"}, {110, 111, 112, 113, 114}},
        {{"SEMI"}, {74, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115}},
        {{"RIGID"}, {40, 50, 51, 52, 53, 54, 55, 56, 57}},
        {{"40", "50"}, {40, 50}},
        {{" 7 "}, {7}},
        {{"50", "40", "50"}, {50, 40, 50}},
        {{}, {}},
    };
    for (const auto& [names, subclasses] : cases)
        EXPECT_EQ(wimdesk::subclasses(names), subclasses) << (names.empty() ? "(none)" : names[0]);
}

TEST(NamedSubclasses, Failures)
{
    const std::vector<std::string> cases[] = {{"HEAVY", "40"}, {"40", "ALL"}, {"heavy"}, {"4O"}, {"40.0"}, {""}};
    for (const std::vector<std::string>& names : cases)
        EXPECT_THROW(wimdesk::subclasses(names), Error) << names[0] << (names.size() > 1 ? " " + names[1] : "");
}
