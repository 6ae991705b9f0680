#pragma once
#include <string>
#include <string_view>
#include <vector>

// The classes of the synthetic traffic: what the catalogue says of each, and how its vehicles
// are drawn.
namespace wimdesk::traffic {

struct Range {
    double lo, hi;
};

// Weight of one axle in kN, empty and fully loaded.
struct AxleLoad {
    Range empty, full;
};

struct ClassProfile {
    const char* section;
    long long subclass;
    long long category;
    const char* code;
    double max_gvw;
    std::vector<Range> distances;  // the catalogue's bounds, front to back
    std::vector<AxleLoad> loads;
    const char* axle_limits;  // max_axle_weight__kN, or nullptr
    Range speed;              // m/s
    double day_share, night_share;
    bool heavy;  // keeps to lane 1
    Range length_cm, width_cm, height_cm;
    // Optional reclassification by gross weight: limit (kN) and target, 0 for none.
    double upper_gvw = 0, lower_gvw = 0;
    long long up_to = 0, down_to = 0;
};

// Sorted by subclass. Distance bounds of classes with the same axle count do not overlap but at
// their ends.
const std::vector<ClassProfile>& class_profiles();
const ClassProfile& profile_of(std::string_view code);

// vehicle_classes.conf of these classes.
std::string catalogue_text();

}  // namespace wimdesk::traffic
