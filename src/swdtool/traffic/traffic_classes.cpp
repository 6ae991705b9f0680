#include "traffic_classes.h"

#include "constants.h"
#include "error.h"
#include "number_text.h"

namespace wimdesk::traffic {

namespace {

std::string number_list(const std::vector<Range>& bounds, bool upper)
{
    std::string out;
    for (const Range& r : bounds) out += (out.empty() ? "" : ",") + number_text(upper ? r.hi : r.lo);
    return out;
}

}  // namespace

const std::vector<ClassProfile>& class_profiles()
{
    const AxleLoad steer_light{{45, 55}, {60, 72}}, steer{{50, 58}, {60, 72}}, steer_heavy{{55, 62}, {62, 75}};
    static const std::vector<ClassProfile> profiles = {
        {"motorcycle_10",
         10,
         1,
         "M2",
         6,
         {{1.2, 1.7}},
         {{{0.9, 1.2}, {1.1, 1.6}}, {{1.3, 1.8}, {1.8, 2.6}}},
         nullptr,
         {25, 40},
         0.015,
         0.004,
         false,
         {200, 240},
         {70, 95},
         {110, 150}},
        {"tractor_15",
         15,
         7,
         "A2",
         90,
         {{1.8, 2.2}},
         {{{15, 22}, {18, 30}}, {{25, 35}, {30, 50}}},
         "1,60;2,80",
         {7, 11},
         0.003,
         0.0005,
         true,
         {380, 480},
         {200, 250},
         {260, 300}},
        {"tractor_16_trailer",
         16,
         7,
         "A2T2",
         250,
         {{1.8, 2.2}, {2.5, 4.5}, {2.0, 4.0}},
         {{{16, 22}, {18, 28}}, {{25, 35}, {30, 50}}, {{10, 15}, {40, 60}}, {{10, 15}, {40, 60}}},
         nullptr,
         {7, 11},
         0.002,
         0.0003,
         true,
         {900, 1200},
         {220, 255},
         {260, 320}},
        {"car_20",
         20,
         2,
         "C2",
         35,
         {{2.2, 3.05}},
         {{{6.0, 7.2}, {7.0, 8.0}}, {{5.0, 6.0}, {6.0, 7.5}}},
         nullptr,
         {25, 40},
         0.70,
         0.55,
         false,
         {380, 500},
         {170, 200},
         {140, 165},
         40,
         0,
         25,
         0},
        {"van_25",
         25,
         3,
         "V2",
         35,
         {{3.05, 3.8}},
         {{{9, 11}, {10, 13}}, {{7, 9}, {12, 20}}},
         nullptr,
         {24, 36},
         0.08,
         0.07,
         false,
         {500, 700},
         {190, 210},
         {200, 280},
         0,
         12,
         0,
         20},
        {"light_30",
         30,
         4,
         "L2",
         75,
         {{3.8, 4.6}},
         {{{18, 24}, {22, 30}}, {{16, 22}, {35, 48}}},
         "1,40;2,55",
         {22, 30},
         0.02,
         0.02,
         true,
         {650, 800},
         {220, 250},
         {280, 340}},
        {"rigid_40",
         40,
         5,
         "H2",
         180,
         {{4.6, 5.8}},
         {steer_light, {{30, 40}, {85, 112}}},
         "1,100;2,115",
         {22, 25},
         0.025,
         0.04,
         true,
         {800, 1000},
         {250, 255},
         {330, 390}},
        {"rigid_50",
         50,
         5,
         "H3",
         255,
         {{3.2, 5.0}, {1.25, 1.45}},
         {steer_heavy, {{30, 38}, {70, 90}}, {{30, 38}, {70, 90}}},
         "1,100;2+3,190",
         {22, 25},
         0.012,
         0.02,
         true,
         {800, 1000},
         {250, 255},
         {330, 390}},
        {"truck_60_trailer",
         60,
         5,
         "H2T2",
         355,
         {{3.5, 5.8}, {3.0, 7.0}, {3.2, 6.5}},
         {steer, {{35, 45}, {85, 110}}, {{20, 28}, {60, 85}}, {{20, 28}, {60, 85}}},
         "1,100;2,115;3,100;4,100",
         {22, 25},
         0.01,
         0.02,
         true,
         {1600, 1875},
         {250, 255},
         {350, 400}},
        {"truck_61_trailer",
         61,
         5,
         "H3T2",
         392,
         {{3.2, 5.0}, {1.25, 1.45}, {3.0, 7.0}, {3.2, 6.5}},
         {steer_heavy, {{30, 36}, {70, 88}}, {{30, 36}, {70, 88}}, {{22, 28}, {60, 85}}, {{22, 28}, {60, 85}}},
         "1,100;2+3,190;4,100;5,100",
         {22, 25},
         0.015,
         0.04,
         true,
         {1650, 1875},
         {250, 255},
         {350, 400}},
        {"bus_80",
         80,
         6,
         "B2",
         195,
         {{5.8, 7.5}},
         {steer_light, {{70, 82}, {90, 112}}},
         "1,100;2,115",
         {24, 28},
         0.006,
         0.002,
         true,
         {1100, 1300},
         {250, 255},
         {300, 370}},
        {"bus_81",
         81,
         6,
         "B3",
         255,
         {{5.5, 7.0}, {1.3, 1.6}},
         {steer, {{50, 58}, {80, 92}}, {{50, 58}, {80, 92}}},
         "1,100;2+3,190",
         {24, 28},
         0.004,
         0.002,
         true,
         {1200, 1500},
         {250, 255},
         {340, 400}},
        {"bus_85_articulated",
         85,
         6,
         "B2S1",
         280,
         {{4.8, 6.2}, {5.5, 7.5}},
         {steer, {{60, 70}, {95, 112}}, {{40, 50}, {60, 85}}},
         "1,100;2,115;3,100",
         {22, 26},
         0.002,
         0.0005,
         true,
         {1750, 1875},
         {250, 255},
         {290, 320}},
        {"semi_100",
         100,
         5,
         "H2S2",
         355,
         {{3.0, 4.0}, {4.5, 9.0}, {1.2, 1.45}},
         {steer, {{38, 45}, {85, 110}}, {{25, 32}, {70, 88}}, {{25, 32}, {70, 88}}},
         "1,100;2,115;3+4,180",
         {22, 25},
         0.012,
         0.03,
         true,
         {1500, 1650},
         {250, 255},
         {380, 400}},
        {"semi_110",
         110,
         5,
         "H2S3",
         392,
         {{3.0, 4.0}, {4.5, 9.0}, {1.25, 1.45}, {1.25, 1.45}},
         {steer, {{38, 45}, {80, 110}}, {{20, 26}, {62, 82}}, {{20, 26}, {62, 82}}, {{20, 26}, {62, 82}}},
         "1,100;2,115;3+4+5,240",
         {22, 25},
         0.06,
         0.14,
         true,
         {1550, 1675},
         {250, 255},
         {380, 400}},
    };
    return profiles;
}

const ClassProfile& profile_of(std::string_view code)
{
    for (const ClassProfile& c : class_profiles())
        if (code == c.code) return c;
    throw Error("No class " + std::string(code));
}

std::string catalogue_text()
{
    std::string out = "# Vehicle classes of the synthetic motorway traffic written by swdtool generate.\n"
                      "[classes]\n"
                      "group_max_distance__m = " +
                      number_text(DEFAULT_GROUP_MAX_DISTANCE) +
                      "\n"
                      "unclassified_vehicle_subclass = " +
                      std::to_string(DEFAULT_NO_CLASS) +
                      "\n"
                      "country_code = EU\n";
    for (const ClassProfile& c : class_profiles()) {
        out += "\n[" + std::string(c.section) + "]\n";
        out += "category = " + std::to_string(c.category) + "\n";
        out += "axle_configuration = " + std::string(c.code) + "\n";
        out += "max_GVW__kN = " + number_text(c.max_gvw) + "\n";
        if (c.upper_gvw > 0) {
            out += "upper_GVW_limit__kN = " + number_text(c.upper_gvw) + "\n";
            out += "reclassify_up_to_subclass = " + std::to_string(c.up_to) + "\n";
        }
        if (c.lower_gvw > 0) {
            out += "lower_GVW_limit__kN = " + number_text(c.lower_gvw) + "\n";
            out += "reclassify_down_to_subclass = " + std::to_string(c.down_to) + "\n";
        }
        out += "number_of_axles = " + std::to_string(c.loads.size()) + "\n";
        out += "max_axle_distance__m = " + number_list(c.distances, true) + "\n";
        out += "min_axle_distance__m = " + number_list(c.distances, false) + "\n";
        if (c.axle_limits) out += "max_axle_weight__kN = " + std::string(c.axle_limits) + "\n";
    }
    return out;
}

}  // namespace wimdesk::traffic
