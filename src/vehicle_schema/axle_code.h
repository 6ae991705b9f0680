#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace wimdesk {

// Vehicle type names, as they begin the sprite file names.
inline const std::string BIKE = "Motor";
inline const std::string CAR = "Car";
inline const std::string VAN = "Van";
inline const std::string HEAVY = "Heavy";
inline const std::string LIGHT = "Light";
inline const std::string BUS = "Bus";
inline const std::string TRACTOR = "Tractor";
inline const std::string UNCATEGORIZED = "Uncategorized";

// An axle configuration code cut at each maximal run of decimal digits: H3T2 is "H", "3" and
// the appendage list "T", "2", "".
struct AxleCode {
    std::string type_text;                // before the first digit run
    std::optional<std::string> axles;     // the first digit run: the main unit's axle count
    std::vector<std::string> appendages;  // letter text, digit run, ..., then the text after the last run
};

AxleCode cut_axconfig(const std::string& axconfig);

// The vehicle type name of a code; Uncategorized for an unset code and for any type text
// but A, B, C, H, L, M and V.
std::string get_type(const std::optional<std::string>& axconfig);

// The number a digit run stands for; runs too long for any list count as the largest count.
std::size_t axle_count(const std::string& digits);

}  // namespace wimdesk
