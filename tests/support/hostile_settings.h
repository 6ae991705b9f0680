#pragma once
// Small settings files that ask for unbounded work: interpolations that reference each other so
// that the expansion explodes while its text stays empty, and a [DEFAULT] with very many keys.
// bench/hostile/settings.sh writes the same shapes.
#include <string>

namespace hostile {

// `levels` keys a1..aN in `section`, each referring `fan_out` times to the one below it, and a0
// empty: aN expands to nothing after fan_out^N references.
inline std::string empty_expansion(const std::string& section, int levels = 9, int fan_out = 10)
{
    std::string text = "[" + section + "]\na0 =\n";
    for (int i = 1; i <= levels; ++i) {
        text += "a" + std::to_string(i) + " = ";
        for (int j = 0; j < fan_out; ++j) text += "%(a" + std::to_string(i - 1) + ")s";
        text += "\n";
    }
    return text;
}

// One two-axle class; `gvw` stands as the value of its required max_GVW__kN.
inline std::string car_class(const std::string& section = "car_10", const std::string& gvw = "35",
                             const std::string& axle_configuration = "C2")
{
    return "[" + section + "]\ncategory = 1\naxle_configuration = " + axle_configuration + "\nmax_GVW__kN = " + gvw +
           "\nnumber_of_axles = 2\nmax_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n";
}

// About a kilobyte: the class's gross-weight limit reads "35" once 10^9 empty references are
// expanded.
inline std::string empty_expansion_catalogue() { return empty_expansion("DEFAULT") + car_class("car_10", "35%(a9)s"); }

// wimdesk_checks.conf: the first key of [plausible] reads "50" once the five keys after it have
// expanded to nothing, each referring fan_out times to the next.
inline std::string empty_expansion_checks(int fan_out)
{
    const char* chain[] = {"max_axle_weight__t",
                           "max_axle_distance__m",
                           "max_speed__kmh",
                           "max_gross_weight__t",
                           "min_lane",
                           "min_rcs",
                           "max_rcs"};
    std::string text = "[plausible]\n" + std::string(chain[0]) + " = 50%(" + chain[1] + ")s\n";
    for (int i = 1; i < 6; ++i) {
        text += std::string(chain[i]) + " = ";
        for (int j = 0; j < fan_out; ++j) text += std::string("%(") + chain[i + 1] + ")s";
        text += "\n";
    }
    return text + chain[6] + " =\n";
}

// A [DEFAULT] of `keys` keys nobody asks for and then the keys of a two-axle class, and
// `classes` sections that take all their keys from it: each lookup meets the whole [DEFAULT].
inline std::string wide_default_catalogue(int keys, int classes)
{
    std::string text = "[DEFAULT]\n";
    for (int i = 0; i < keys; ++i) text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    const std::string car = car_class("x");
    text += car.substr(car.find('\n') + 1);
    for (int i = 0; i < classes; ++i) text += "[car_" + std::to_string(10 + i) + "]\n";
    return text;
}

}  // namespace hostile
