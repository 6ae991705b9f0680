#pragma once
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "constants.h"

namespace wimdesk {

// One section of the catalogue: a vehicle subclass with its distance bounds and weight limits.
class VehicleClass {
public:
    std::string section;  // its name in the file ("semi_110")
    long long subclass = 0;
    long long category = 0;
    std::optional<std::string> axle_configuration;
    double max_GVW = 0;
    std::optional<double> upper_GVW_limit;
    std::optional<long long> reclassify_up_to_subclass;
    std::optional<double> lower_GVW_limit;
    std::optional<long long> reclassify_down_to_subclass;
    long long number_of_axles = 0;
    std::vector<double> max_axle_distance;
    std::vector<double> min_axle_distance;
    // Each entry: 0-based axle indices and their permitted weight in kN.
    std::vector<std::pair<std::vector<long long>, double>> max_axle_weight;

    // The distances lie within this class's bounds (inclusive; same count as the bound lists).
    // A one-axle class has empty bound lists and matches exactly the empty distance list.
    bool match(const std::vector<double>& axle_distance) const;

    // Overloaded axle sets: (axle indices, (permitted weight, overload)).
    std::vector<std::pair<std::vector<long long>, std::pair<double, double>>>
    aol(const std::vector<double>& axle_weight) const;
    // (max_GVW, gvw - max_GVW) when gvw >= max_GVW, else (0, 0).
    std::pair<double, double> vol(double gvw) const;
};

// A vehicle record for reclassification: tag path to value (wim/cls, wim/gvw, wim/cat, wim/axconfig).
using ReclassValue = std::variant<std::monostate, long long, double, std::string>;
using ReclassRecord = std::vector<std::pair<std::string, ReclassValue>>;

class IniFile;

// The loaded vehicle_classes.conf.
class VehicleClasses {
public:
    // Throws Error when the file breaks the dialect or a class is invalid; a file that cannot be
    // opened reads as empty. While cancel is set, the load stops with Cancelled.
    explicit VehicleClasses(const std::string& conf_path, const std::atomic<bool>* cancel = nullptr);
    // The same for a catalogue text in memory; name stands for the file in messages.
    static VehicleClasses from_text(std::string_view text, const std::string& name);

    std::vector<VehicleClass> classes;  // ascending subclass, file order among equal ones
    double group_max_distance = DEFAULT_GROUP_MAX_DISTANCE;
    double max_axle_distance = 0.0;
    double min_axle_distance = 0.0;
    long long noclass = DEFAULT_NO_CLASS;
    std::optional<std::string> country;

    // The subclass of the first class (ascending subclass) that matches, else noclass.
    long long match(const std::vector<double>& axle_distance) const;
    const VehicleClass& vehicleclass(long long subclass) const;  // throws "Subclass {} not found"
    // The section name of the first class of that subclass in catalogue order; none when absent.
    std::optional<std::string> section_name(long long subclass) const;
    // The category of the first class of that subclass; none when the catalogue has no such class.
    std::optional<long long> category_of(long long subclass) const;
    // Axle group sizes, front to back; a distance above group_max_distance starts a new group.
    std::vector<long long> groups(const std::vector<double>& axle_distance) const;

    // Queries.
    std::vector<long long> subclasses() const;
    std::vector<long long> categories() const;
    std::vector<std::string> axle_configurations() const;
    struct CategoryCodes {
        std::string letter, name;
        std::vector<std::string> codes;
    };
    // axle_configurations with categorise: the six letters of the category table, in its order.
    std::vector<CategoryCodes> categorised_axle_configurations() const;
    // Categories given as integers or their decimal texts; throws Error on anything else.
    std::vector<long long> with_category(const std::vector<std::string>& category) const;
    std::vector<long long> with_category(long long category) const;
    std::vector<long long> with_category(const std::vector<long long>& category) const;
    std::vector<long long> with_axle_configuration(const std::vector<std::string>& axle_configurations,
                                                   bool rematch = false, bool invertselection = false) const;
    // Moves wim/cls by the gross-weight limits; true when the passes stopped before the pass
    // numbered maxiterations (below 1: no pass, the record untouched, false).
    bool reclassify(ReclassRecord& vehicle, int maxiterations = 8) const;

private:
    explicit VehicleClasses(const IniFile& ini);
};

// Named sets ("HEAVY", "ALL", "SEMI5", "SEMI", "RIGID") or integer texts.
std::vector<long long> subclasses(const std::vector<std::string>& names);

}  // namespace wimdesk
