// Catalogue queries, reclassification by gross weight and overload checks.
#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

#include "error.h"
#include "number_text.h"
#include "vehicle_classes.h"

namespace wimdesk {

namespace {

struct CategoryName {
    const char* letter;
    const char* name;
};
// By the first letter of an axle configuration code; there is no entry for "B".
const CategoryName CATEGORY_NAMES[] = {
    {"M", "Motorcycle"},      {"C", "Car"},     {"V", "Van"}, {"L", "LightCommercial"},
    {"H", "HeavyCommercial"}, {"A", "Tractor"},
};

struct NamedSet {
    const char* name;
    std::vector<std::pair<long long, long long>> ranges;  // inclusive, in order
};
const NamedSet NAMED_SETS[] = {
    {"HEAVY", {{40, 139}}},           {"ALL", {{10, 9999}}},           {"SEMI5", {{110, 114}}},
    {"SEMI", {{74, 74}, {100, 115}}}, {"RIGID", {{40, 40}, {50, 57}}},
};

const char* const CLS = "wim/cls";
const char* const GVW = "wim/gvw";
const char* const CAT = "wim/cat";
const char* const AXCONFIG = "wim/axconfig";

const ReclassValue* field(const ReclassRecord& record, const std::string& key)
{
    for (const auto& [k, v] : record)
        if (k == key) return &v;
    return nullptr;
}

void set_field(ReclassRecord& record, const std::string& key, ReclassValue value)
{
    for (auto& [k, v] : record)
        if (k == key) {
            v = std::move(value);
            return;
        }
    record.emplace_back(key, std::move(value));
}

// The subclass as an integer; an integral real counts too (it compares equal to one).
std::optional<long long> subclass_value(const ReclassValue* v)
{
    if (!v) return std::nullopt;
    if (auto i = std::get_if<long long>(v)) return *i;
    if (auto d = std::get_if<double>(v))
        if (std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9.2e18) return (long long)*d;
    return std::nullopt;
}

std::optional<double> weight_value(const ReclassValue* v)
{
    if (!v) return std::nullopt;
    if (auto i = std::get_if<long long>(v)) return double(*i);
    if (auto d = std::get_if<double>(v)) return *d;
    return std::nullopt;
}

const VehicleClass* find_class(const std::vector<VehicleClass>& classes, long long subclass)
{
    for (const VehicleClass& c : classes)
        if (c.subclass == subclass) return &c;
    return nullptr;
}

bool counts(const std::optional<double>& x) { return x && *x != 0; }
bool counts(const std::optional<long long>& x) { return x && *x != 0; }

}  // namespace

std::vector<long long> VehicleClasses::subclasses() const
{
    std::vector<long long> out;
    for (const VehicleClass& c : classes) out.push_back(c.subclass);
    return out;
}

std::vector<long long> VehicleClasses::categories() const
{
    std::set<long long> distinct;
    for (const VehicleClass& c : classes) distinct.insert(c.category);
    return {distinct.begin(), distinct.end()};
}

std::vector<std::string> VehicleClasses::axle_configurations() const
{
    std::set<std::string> distinct;  // std::string orders by (unsigned) character code
    for (const VehicleClass& c : classes)
        if (c.axle_configuration && !c.axle_configuration->empty()) distinct.insert(*c.axle_configuration);
    return {distinct.begin(), distinct.end()};
}

std::vector<VehicleClasses::CategoryCodes> VehicleClasses::categorised_axle_configurations() const
{
    std::vector<std::string> codes = axle_configurations();
    std::vector<CategoryCodes> out;
    for (const CategoryName& category : CATEGORY_NAMES) {
        CategoryCodes triple{category.letter, category.name, {}};
        for (const std::string& code : codes)
            if (code.compare(0, triple.letter.size(), triple.letter) == 0) triple.codes.push_back(code);
        out.push_back(std::move(triple));
    }
    return out;
}

std::vector<long long> VehicleClasses::with_category(const std::vector<long long>& category) const
{
    std::vector<long long> out;
    for (const VehicleClass& c : classes)
        if (std::find(category.begin(), category.end(), c.category) != category.end()) out.push_back(c.subclass);
    return out;
}

std::vector<long long> VehicleClasses::with_category(long long category) const
{
    return with_category(std::vector<long long>{category});
}

std::vector<long long> VehicleClasses::with_category(const std::vector<std::string>& category) const
{
    std::vector<long long> numbers;
    for (const std::string& text : category) {
        std::optional<long long> n = parse_integer(text);
        if (!n) throw Error("Category '" + text + "' is no integer");
        numbers.push_back(*n);
    }
    return with_category(numbers);
}

std::vector<long long> VehicleClasses::with_axle_configuration(const std::vector<std::string>& axle_configurations,
                                                               bool rematch, bool invertselection) const
{
    std::vector<long long> selected;
    if (!rematch) {
        for (const VehicleClass& c : classes)
            if (c.axle_configuration && std::find(axle_configurations.begin(), axle_configurations.end(),
                                                  *c.axle_configuration) != axle_configurations.end())
                selected.push_back(c.subclass);
    } else {
        for (const std::string& pattern : axle_configurations) {
            std::regex expression;
            try {
                expression = std::regex(pattern);
            } catch (const std::regex_error& e) {
                throw Error("Invalid regular expression '" + pattern + "': " + e.what());
            }
            for (const VehicleClass& c : classes)
                if (c.axle_configuration && !c.axle_configuration->empty() &&
                    std::regex_search(*c.axle_configuration, expression, std::regex_constants::match_continuous))
                    selected.push_back(c.subclass);
        }
    }
    if (!invertselection) return selected;
    std::vector<long long> inverted;
    for (const VehicleClass& c : classes)
        if (std::find(selected.begin(), selected.end(), c.subclass) == selected.end()) inverted.push_back(c.subclass);
    return inverted;
}

bool VehicleClasses::reclassify(ReclassRecord& vehicle, int maxiterations) const
{
    // One pass: true when the vehicle moved to another subclass.
    auto pass = [&]() {
        std::optional<long long> cls = subclass_value(field(vehicle, CLS));
        if (!cls) return false;
        const VehicleClass* c = find_class(classes, *cls);
        if (!c) return false;
        std::optional<double> gvw = weight_value(field(vehicle, GVW));
        if (!gvw) return false;

        std::optional<long long> target;
        if (counts(c->lower_GVW_limit) && *gvw < *c->lower_GVW_limit && counts(c->reclassify_down_to_subclass))
            target = c->reclassify_down_to_subclass;
        else if (counts(c->upper_GVW_limit) && *gvw > *c->upper_GVW_limit && counts(c->reclassify_up_to_subclass))
            target = c->reclassify_up_to_subclass;
        if (!target) return false;

        set_field(vehicle, CLS, *target);
        if (const VehicleClass* t = find_class(classes, *target)) {
            set_field(vehicle, CAT, t->category);
            set_field(vehicle, AXCONFIG, t->axle_configuration ? ReclassValue(*t->axle_configuration) : ReclassValue());
        } else {
            set_field(vehicle, CAT, std::monostate());
            set_field(vehicle, AXCONFIG, std::monostate());
        }
        return true;
    };

    if (maxiterations < 1) return false;
    for (int number = 1; number <= maxiterations; ++number)
        if (!pass()) return number < maxiterations;
    return false;
}

std::vector<std::pair<std::vector<long long>, std::pair<double, double>>>
VehicleClass::aol(const std::vector<double>& axle_weight) const
{
    std::vector<std::pair<std::vector<long long>, std::pair<double, double>>> overloads;
    for (const auto& [axles, permitted] : max_axle_weight) {
        double sum = 0;
        for (long long axle : axles) {
            if (axle < 0 || (unsigned long long)axle >= axle_weight.size()) return {};
            sum += axle_weight[size_t(axle)];
        }
        if (sum > permitted) overloads.push_back({axles, {permitted, sum - permitted}});
    }
    return overloads;
}

std::pair<double, double> VehicleClass::vol(double gvw) const
{
    if (gvw >= max_GVW) return {max_GVW, gvw - max_GVW};
    return {0.0, 0.0};
}

std::vector<long long> subclasses(const std::vector<std::string>& names)
{
    if (names.size() == 1)
        for (const NamedSet& set : NAMED_SETS)
            if (names[0] == set.name) {
                std::vector<long long> out;
                for (auto [first, last] : set.ranges)
                    for (long long s = first; s <= last; ++s) out.push_back(s);
                return out;
            }
    std::vector<long long> out;
    for (const std::string& text : names) {
        std::optional<long long> n = parse_integer(text);
        if (!n) throw Error("'" + text + "' is neither a subclass set name nor an integer");
        out.push_back(*n);
    }
    return out;
}

}  // namespace wimdesk
