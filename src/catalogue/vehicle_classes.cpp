// Loading the catalogue, matching distances to a subclass and axle grouping.
#include "vehicle_classes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "error.h"
#include "ini_reader.h"
#include "number_text.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

const char* const SETTINGS_SECTION = "classes";
const char* const MISMATCH = "Mismatching max/min axle distance or number of axles";

std::string quoted(std::string_view text) { return "'" + escape_controls(text) + "'"; }

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// "1+2,190;3,115": all entries or none.
std::vector<std::pair<std::vector<long long>, double>> axle_weight_limits(std::string_view text)
{
    std::vector<std::pair<std::vector<long long>, double>> limits;
    for (std::string_view entry : split(text, ';')) {
        std::vector<std::string_view> parts = split(entry, ',');
        if (parts.size() != 2) return {};
        std::vector<long long> axles;
        for (std::string_view number : split(parts[0], '+')) {
            std::optional<long long> axle = parse_integer(number);
            if (!axle || *axle == LLONG_MIN) return {};
            axles.push_back(*axle - 1);
        }
        std::optional<double> weight = parse_number(parts[1]);
        if (!weight) return {};
        limits.emplace_back(std::move(axles), *weight);
    }
    return limits;
}

// The keys of one section, looked up with the failure rules of the catalogue.
class SectionReader {
public:
    SectionReader(const IniFile& ini, const std::string& section) : ini_(ini), section_(section) {}

    [[noreturn]] void fail(const std::string& problem) const
    {
        throw Error(ini_.name() + ": section " + quoted(section_) + ": " + problem);
    }

    std::optional<std::string> text(const char* key) const
    {
        try {
            return ini_.get(section_, key);
        } catch (const Cancelled&) {
            throw;
        } catch (const Error&) {
            return std::nullopt;
        }
    }
    std::optional<double> number(const char* key) const
    {
        auto value = text(key);
        return value ? parse_number(*value) : std::nullopt;
    }
    std::optional<long long> integer(const char* key) const
    {
        auto value = text(key);
        return value ? parse_integer(*value) : std::nullopt;
    }

    // Required keys: absent, not of their kind or failing interpolation fails the load.
    double required_number(const char* key) const
    {
        std::string value = ini_.get(section_, key);
        std::optional<double> x = parse_number(value);
        if (!x) fail("key " + quoted(key) + " is no number: " + quoted(value));
        return *x;
    }
    long long required_integer(const char* key) const
    {
        std::string value = ini_.get(section_, key);
        std::optional<long long> x = parse_integer(value);
        if (!x) fail("key " + quoted(key) + " is no integer: " + quoted(value));
        return *x;
    }
    std::vector<double> required_list(const char* key) const
    {
        std::string value = ini_.get(section_, key);
        std::vector<double> list;
        for (std::string_view piece : split(value, ',')) {
            std::optional<double> x = parse_number(piece);
            if (!x) fail("key " + quoted(key) + ": " + quoted(trim_blanks(piece)) + " is no number");
            list.push_back(*x);
        }
        return list;
    }

private:
    const IniFile& ini_;
    const std::string& section_;
};

// The integer between the first underscore of the name and the next one (or the end).
std::optional<long long> subclass_of(const std::string& name)
{
    size_t first = name.find('_');
    if (first == std::string::npos) return std::nullopt;
    size_t next = name.find('_', first + 1);
    std::string_view piece =
        std::string_view(name).substr(first + 1, next == std::string::npos ? std::string::npos : next - first - 1);
    return parse_integer(piece);
}

VehicleClass read_class(const IniFile& ini, const std::string& section)
{
    SectionReader keys(ini, section);
    std::optional<long long> subclass = subclass_of(section);
    if (!subclass) keys.fail("the section name has no underscore followed by an integer");

    VehicleClass c;
    c.section = section;
    c.subclass = *subclass;
    c.category = keys.required_integer("category");
    c.axle_configuration = keys.text("axle_configuration");
    c.max_GVW = keys.required_number("max_GVW__kN");
    c.upper_GVW_limit = keys.number("upper_GVW_limit__kN");
    c.reclassify_up_to_subclass = keys.integer("reclassify_up_to_subclass");
    c.lower_GVW_limit = keys.number("lower_GVW_limit__kN");
    c.reclassify_down_to_subclass = keys.integer("reclassify_down_to_subclass");
    c.number_of_axles = keys.required_integer("number_of_axles");
    if (c.number_of_axles == 1) return c;  // no distance bounds, no axle weight limits

    c.max_axle_distance = keys.required_list("max_axle_distance__m");
    c.min_axle_distance = keys.required_list("min_axle_distance__m");
    if (c.max_axle_distance.size() != c.min_axle_distance.size() ||
        (long long)c.max_axle_distance.size() != c.number_of_axles - 1)
        keys.fail(MISMATCH);
    if (auto limits = keys.text("max_axle_weight__kN")) c.max_axle_weight = axle_weight_limits(*limits);
    return c;
}

}  // namespace

VehicleClasses::VehicleClasses(const std::string& conf_path, const std::atomic<bool>* cancel)
    : VehicleClasses(IniFile::load(conf_path, cancel))
{}

VehicleClasses VehicleClasses::from_text(std::string_view text, const std::string& name)
{
    return VehicleClasses(IniFile::parse(text, name));
}

VehicleClasses::VehicleClasses(const IniFile& ini)
{
    for (const std::string& section : ini.sections()) {
        ini.poll();
        if (section != SETTINGS_SECTION) {
            classes.push_back(read_class(ini, section));
            continue;
        }
        SectionReader settings(ini, section);
        group_max_distance = settings.number("group_max_distance__m").value_or(DEFAULT_GROUP_MAX_DISTANCE);
        max_axle_distance = settings.number("max_axle_distance__m").value_or(0.0);
        min_axle_distance = settings.number("min_axle_distance__m").value_or(0.0);
        noclass = settings.integer("unclassified_vehicle_subclass").value_or(DEFAULT_NO_CLASS);
        country = settings.text("country_code");
    }

    // Zero asks for the value from the classes. One-axle classes have no bounds and add
    // nothing; with no bounds at all the least distance is +infinity.
    if (min_axle_distance == 0) {
        min_axle_distance = std::numeric_limits<double>::infinity();
        for (const VehicleClass& c : classes)
            for (double d : c.min_axle_distance) min_axle_distance = std::min(min_axle_distance, d);
    }
    if (max_axle_distance == 0) {
        max_axle_distance = 0.0;
        for (const VehicleClass& c : classes)
            for (double d : c.max_axle_distance) max_axle_distance = std::max(max_axle_distance, d);
    }

    std::stable_sort(classes.begin(), classes.end(),
                     [](const VehicleClass& a, const VehicleClass& b) { return a.subclass < b.subclass; });
}

bool VehicleClass::match(const std::vector<double>& axle_distance) const
{
    // A one-axle class has empty bound lists and so matches the empty distance list.
    if (axle_distance.size() != max_axle_distance.size() || axle_distance.size() != min_axle_distance.size())
        return false;
    for (size_t i = 0; i < axle_distance.size(); ++i)
        if (!(min_axle_distance[i] <= axle_distance[i] && axle_distance[i] <= max_axle_distance[i])) return false;
    return true;
}

long long VehicleClasses::match(const std::vector<double>& axle_distance) const
{
    for (const VehicleClass& c : classes)
        if (c.match(axle_distance)) return c.subclass;
    return noclass;
}

std::optional<std::string> VehicleClasses::section_name(long long subclass) const
{
    for (const VehicleClass& c : classes)
        if (c.subclass == subclass) return c.section;
    return std::nullopt;
}

std::optional<long long> VehicleClasses::category_of(long long subclass) const
{
    for (const VehicleClass& c : classes)
        if (c.subclass == subclass) return c.category;
    return std::nullopt;
}

const VehicleClass& VehicleClasses::vehicleclass(long long subclass) const
{
    for (const VehicleClass& c : classes)
        if (c.subclass == subclass) return c;
    throw Error("Subclass " + std::to_string(subclass) + " not found");
}

std::vector<long long> VehicleClasses::groups(const std::vector<double>& axle_distance) const
{
    std::vector<long long> sizes;
    long long size = 1;
    for (double d : axle_distance) {
        if (d > group_max_distance) {
            sizes.push_back(size);
            size = 1;
        } else {
            ++size;
        }
    }
    sizes.push_back(size);
    return sizes;
}

}  // namespace wimdesk
