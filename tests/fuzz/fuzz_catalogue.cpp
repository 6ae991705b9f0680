// The catalogue: the INI reader on any text, and VehicleClasses with its queries on what loads.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"
#include "ini_reader.h"
#include "vehicle_classes.h"

using namespace wimdesk;

namespace {

void query(const VehicleClasses& classes)
{
    const std::vector<double> distances = {2.6, 1.3, 5.0};
    (void)classes.match(distances);
    (void)classes.groups(distances);
    (void)classes.subclasses();
    (void)classes.categories();
    (void)classes.axle_configurations();
    (void)classes.categorised_axle_configurations();
    (void)classes.with_category(std::vector<long long>{1, 4, 5});
    try {
        (void)classes.with_axle_configuration({"C2", "H3T2", "x"}, true, false);
    } catch (const Error&) {}
    for (const VehicleClass& c : classes.classes) {
        (void)c.match(distances);
        try {
            (void)classes.vehicleclass(c.subclass);
        } catch (const Error&) {}
    }
    ReclassRecord vehicle = {{"wim/cls", 40LL}, {"wim/gvw", 300.0}, {"wim/cat", 4LL}, {"wim/axconfig", "H3"}};
    try {
        (void)classes.reclassify(vehicle);
    } catch (const Error&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const IniFile ini = IniFile::parse(text, "fuzz.conf");
        for (const std::string& section : ini.sections())
            for (const std::string& key : ini.keys(section)) {
                (void)ini.raw(section, key);
                try {
                    (void)ini.get(section, key);
                } catch (const Error&) {}
            }
    } catch (const Error&) {}
    try {
        query(VehicleClasses::from_text(text, "fuzz.conf"));
    } catch (const Error&) {}
    return 0;
}
