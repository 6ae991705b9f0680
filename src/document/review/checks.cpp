// The checks of one vehicle: each reads the vehicle's values once and says what is wrong with them.
#include "checks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "axle_group_string.h"
#include "axle_lists.h"
#include "error.h"
#include "number_text.h"
#include "record_time.h"
#include "tag_path.h"

namespace wimdesk {

namespace {

constexpr double KN_PER_TONNE = 9.81;
constexpr double KMH_PER_MS = 3.6;
// Ghost candidates lighter than this many times the lightest leave the choice open.
constexpr double GHOST_AS_LIGHT = 1.5;

// What the checks read of a vehicle, taken in one walk over its wim section.
struct Reading {
    std::optional<std::string> ts, lane, naxles_text, cls_text, cat_text, v_text, gvw_text, rcs_text, axgrps;
    bool has_acws = false, has_ads = false;
    std::vector<std::optional<std::string>> weight_texts, distance_texts;

    std::optional<long long> naxles, cls;
    std::optional<double> v, gvw, rcs;
    std::vector<double> weights, distances;  // filled only when every item is a number
    bool weights_ok = false, distances_ok = false;

    // Lists usable by the axle checks: n weights, n-1 distances, n >= 1.
    bool axles_usable() const
    {
        return weights_ok && distances_ok && !weights.empty() && distances.size() + 1 == weights.size();
    }
};

bool named(xmlNodePtr n, const char* name)
{
    return n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

std::vector<std::optional<std::string>> item_texts(xmlNodePtr list, const char* item)
{
    std::vector<std::optional<std::string>> texts;
    for (xmlNodePtr c = list->children; c; c = c->next)
        if (named(c, item)) texts.push_back(element_text(c));
    return texts;
}

bool numbers(const std::vector<std::optional<std::string>>& texts, std::vector<double>& out)
{
    out.clear();
    for (const auto& t : texts) {
        auto x = t ? parse_number(*t) : std::nullopt;
        if (!x) return false;
        out.push_back(*x);
    }
    return true;
}

void read_values(Reading& r);

Reading read_vehicle(xmlNodePtr vehicle)
{
    Reading r;
    xmlNodePtr wim = nullptr;
    for (xmlNodePtr c = vehicle->children; c && !wim; c = c->next)
        if (named(c, "wim")) wim = c;
    if (!wim) return r;
    struct Slot {
        const char* tag;
        std::optional<std::string> Reading::*text;
    };
    static const Slot slots[] = {
        {"ts", &Reading::ts},        {"lane", &Reading::lane},     {"naxles", &Reading::naxles_text},
        {"cls", &Reading::cls_text}, {"v", &Reading::v_text},      {"gvw", &Reading::gvw_text},
        {"rcs", &Reading::rcs_text}, {"axgrps", &Reading::axgrps}, {"cat", &Reading::cat_text},
    };
    for (xmlNodePtr c = wim->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (named(c, "acws") && !r.has_acws) {
            r.has_acws = true;
            r.weight_texts = item_texts(c, "w");
            continue;
        }
        if (named(c, "ads") && !r.has_ads) {
            r.has_ads = true;
            r.distance_texts = item_texts(c, "d");
            continue;
        }
        for (const Slot& s : slots)
            if (named(c, s.tag) && !(r.*s.text)) {
                r.*s.text = element_text(c).value_or("");
                break;
            }
    }
    read_values(r);
    return r;
}

// The numbers of the texts read.
void read_values(Reading& r)
{
    auto integer = [](const std::optional<std::string>& t) { return t ? parse_integer(*t) : std::nullopt; };
    auto number = [](const std::optional<std::string>& t) { return t ? parse_number(*t) : std::nullopt; };
    r.naxles = integer(r.naxles_text);
    r.cls = integer(r.cls_text);
    r.v = number(r.v_text);
    r.gvw = number(r.gvw_text);
    r.rcs = number(r.rcs_text);
    r.weights_ok = r.has_acws && numbers(r.weight_texts, r.weights);
    r.distances_ok = r.has_ads && numbers(r.distance_texts, r.distances);
}

std::string tonnes(double kn) { return fixed2_text(kn / KN_PER_TONNE) + " t"; }
std::string metres(double m) { return fixed2_text(m) + " m"; }

std::string class_text(const SWD& swd, long long subclass)
{
    if (subclass == swd.vehicle_classes->noclass) return "class " + std::to_string(subclass) + " (unclassified)";
    std::string code;
    try {
        code = swd.vehicle_classes->vehicleclass(subclass).axle_configuration.value_or("");
    } catch (const Error&) {}
    return "class " + std::to_string(subclass) + (code.empty() ? "" : " (" + code + ")");
}

// "class 20, C2" as the suggestion shows its result. The class alone: the groups of a result the
// document would refuse to write are the refusal's business, not the finding's.
std::string result_text(const SWD& swd, const std::vector<double>& distances)
{
    const long long subclass = swd.vehicle_classes->match(distances);
    std::string code;
    if (subclass == swd.vehicle_classes->noclass)
        code = "unclassified";
    else
        code = swd.vehicle_classes->vehicleclass(subclass).axle_configuration.value_or("");
    return "class " + std::to_string(subclass) + (code.empty() ? "" : ", " + code);
}

bool classifies(const SWD& swd, const std::vector<double>& distances)
{
    return swd.vehicle_classes->match(distances) != swd.vehicle_classes->noclass;
}

// What equalisation changed in a vehicle at opening; the record is in document order, which for
// the vehicles of the file is the order of their identities.
const EqualisedVehicle* equalised_record(const SWD& swd, VehicleId id)
{
    auto it = std::lower_bound(swd.equalised.begin(), swd.equalised.end(), id,
                               [](const EqualisedVehicle& e, VehicleId v) { return e.id < v; });
    return it != swd.equalised.end() && it->id == id ? &*it : nullptr;
}

struct Context {
    const SWD& swd;
    const CheckSettings& settings;
    const Reading& r;
    xmlNodePtr vehicle;
    bool equalisation_saved;
    long long light;  // the class the catalogue gives the stored distances (noclass without them)
};

using Check = std::optional<Finding> (*)(const Context&);

std::optional<Finding> unclassified(const Context& c)
{
    if (!c.r.cls || *c.r.cls != c.swd.vehicle_classes->noclass) return std::nullopt;
    return Finding{"unclassified",
                   "class " + std::to_string(*c.r.cls) + " is the catalogue's class for vehicles that match none",
                   {}};
}

std::string distances_text(const std::vector<double>& d)
{
    std::string out;
    for (size_t i = 0; i < d.size(); ++i) out += (i ? ", " : "") + fixed2_text(d[i]);
    return out + " m";
}

std::optional<Finding> class_mismatch(const Context& c)
{
    if (!c.r.cls || !c.r.distances_ok) return std::nullopt;
    const long long light = c.light;
    if (light == *c.r.cls) return std::nullopt;
    return Finding{"class-mismatch",
                   "the distances " + distances_text(c.r.distances) + " give " + class_text(c.swd, light) +
                       ", the record holds " + class_text(c.swd, *c.r.cls),
                   {}};
}

// The neighbour of axle k nearest to it, and the distance to it.
std::pair<size_t, double> nearest_neighbour(const std::vector<double>& d, size_t k)
{
    if (k == 0) return {1, d[0]};
    if (k == d.size()) return {k - 1, d[k - 1]};
    return d[k - 1] <= d[k] ? std::pair<size_t, double>{k - 1, d[k - 1]} : std::pair<size_t, double>{k + 1, d[k]};
}

// The weights as the file had them: opening sets a group to its mean, which hides a ghost axle
// inside a group. Only while the vehicle still has the axles it had in the file.
std::vector<double> file_weights(const Context& c)
{
    const EqualisedVehicle* e = equalised_record(c.swd, SWD::id_of(c.vehicle));
    if (!e || e->weights.size() != c.r.weights.size()) return c.r.weights;
    std::vector<double> w;
    for (const std::string& t : e->weights) {
        auto x = parse_number(t);
        if (!x) return c.r.weights;
        w.push_back(*x);
    }
    return w;
}

std::optional<Finding> ghost_axle(const Context& c)
{
    const Reading& r = c.r;
    if (!r.axles_usable() || r.weights.size() < 3) return std::nullopt;
    const std::vector<double> w = file_weights(c);
    const std::vector<double>& d = r.distances;
    const auto& t = c.settings.thresholds;
    const bool unclassified =
        c.light == c.swd.vehicle_classes->noclass || (r.cls && *r.cls == c.swd.vehicle_classes->noclass);

    std::optional<size_t> ghost;
    AxleLists without;
    std::vector<size_t> candidates;
    for (size_t k = 0; k < w.size(); ++k) {
        const bool lighter_than_neighbours = (k == 0 || w[k] < w[k - 1]) && (k + 1 == w.size() || w[k] < w[k + 1]);
        AxleLists rest = remove_axle(d, w, static_cast<long long>(k));
        bool found = unclassified && lighter_than_neighbours && classifies(c.swd, rest.distances);
        // Close behind or in front of a much heavier axle: a ghost whatever the catalogue says.
        for (size_t j : {k - 1, k + 1}) {
            if (j >= w.size()) continue;  // k - 1 wraps for the first axle
            const double gap = d[std::min(j, k)];
            found = found || (gap < t.ghost_max_gap_m && w[k] < t.ghost_weight_share * w[j]);
        }
        if (!found) continue;
        candidates.push_back(k);
        if (ghost && w[k] >= w[*ghost]) continue;  // the lightest, the first of equals
        ghost = k;
        without = rest;
    }
    if (!ghost) return std::nullopt;
    const size_t k = *ghost;
    const auto [j, gap] = nearest_neighbour(d, k);
    Finding f;
    f.check = "ghost-axle";
    f.reason = "axle " + std::to_string(k + 1) + " weighs " + tonnes(w[k]) + " at " + metres(gap) +
               (j < k ? " behind" : " in front of") + " axle " + std::to_string(j + 1) + " (" + tonnes(w[j]) +
               "); without it the vehicle is " + result_text(c.swd, without.distances);
    f.suggestion.kind = Suggestion::Kind::delete_axle;
    f.suggestion.axle = static_cast<long long>(k);
    // Another candidate is as good when it is nearly as light; a front axle three times the
    // ghost's weight is no second answer.
    f.suggestion.alternatives = size_t(std::count_if(candidates.begin(), candidates.end(), [&](size_t other) {
        return other != k && w[other] < GHOST_AS_LIGHT * w[k];
    }));
    f.suggestion.text = "Delete axle " + std::to_string(k + 1) + " → " + result_text(c.swd, without.distances);
    // The other axles get their own weights back when each stands alone after the deletion.
    const auto groups = c.swd.vehicle_classes->groups(without.distances);
    const bool singles = std::all_of(groups.begin(), groups.end(), [](long long g) { return g == 1; });
    if (w != r.weights && singles) f.suggestion.restore_weights_kn = without.weights;
    return f;
}

Suggestion division(const Context& c, size_t k)
{
    const std::vector<double>& d = c.r.distances;
    Suggestion s;
    if (k < 1 || k + 3 > c.r.weights.size()) return s;  // each part keeps two axles
    const std::vector<double> front(d.begin(), d.begin() + std::ptrdiff_t(k));
    const std::vector<double> rear(d.begin() + std::ptrdiff_t(k) + 1, d.end());
    double position = 0;
    for (size_t i = 0; i < k; ++i) position += d[i];
    s.kind = Suggestion::Kind::divide;
    s.distance = position + d[k] / 2;
    s.text =
        "Divide at A" + std::to_string(k + 1) + " → " + result_text(c.swd, front) + " + " + result_text(c.swd, rear);
    return s;
}

std::optional<Finding> two_vehicles(const Context& c)
{
    const Reading& r = c.r;
    if (!r.axles_usable()) return std::nullopt;
    const std::vector<double>& d = r.distances;
    const bool unclassified =
        c.light == c.swd.vehicle_classes->noclass || (r.cls && *r.cls == c.swd.vehicle_classes->noclass);

    // The longest gap whose cut leaves two vehicles the catalogue knows.
    std::optional<size_t> cut;
    size_t cuts = 0;
    for (size_t k = 1; unclassified && k + 3 <= r.weights.size(); ++k) {
        const std::vector<double> front(d.begin(), d.begin() + std::ptrdiff_t(k));
        const std::vector<double> rear(d.begin() + std::ptrdiff_t(k) + 1, d.end());
        if (!classifies(c.swd, front) || !classifies(c.swd, rear)) continue;
        ++cuts;
        if (!cut || d[k] > d[*cut]) cut = k;
    }
    if (cut) {
        Suggestion s = division(c, *cut);
        s.alternatives = cuts - 1;
        const std::vector<double> front(d.begin(), d.begin() + std::ptrdiff_t(*cut));
        const std::vector<double> rear(d.begin() + std::ptrdiff_t(*cut) + 1, d.end());
        return Finding{"two-vehicles",
                       "cutting at A" + std::to_string(*cut + 1) + " (" + metres(d[*cut]) + ") leaves " +
                           result_text(c.swd, front) + " in front and " + result_text(c.swd, rear) + " behind",
                       s};
    }
    const double longest = c.swd.vehicle_classes->max_axle_distance;
    for (size_t k = 0; k < d.size(); ++k)
        if (longest > 0 && d[k] > longest) {
            Suggestion s = division(c, k);
            s.alternatives = size_t(
                std::count_if(d.begin() + std::ptrdiff_t(k) + 1, d.end(), [&](double x) { return x > longest; }));
            return Finding{"two-vehicles",
                           "A" + std::to_string(k + 1) + " is " + metres(d[k]) +
                               ", longer than the catalogue's longest distance " + metres(longest),
                           s};
        }
    return std::nullopt;
}

std::optional<Finding> unequal_group(const Context& c)
{
    if (c.equalisation_saved) return std::nullopt;
    const EqualisedVehicle* e = equalised_record(c.swd, SWD::id_of(c.vehicle));
    if (!e) return std::nullopt;
    std::vector<double> original;
    for (const std::string& t : e->weights) original.push_back(parse_number(t).value_or(0.0));
    std::string reason;
    size_t first = 0;
    // The groups as the vehicle has them now; the record is read only while the axles are those of
    // the file.
    const auto sizes = c.r.axgrps ? read_group_sizes(*c.r.axgrps) : std::nullopt;
    if (!sizes || e->weights.size() != c.r.weight_texts.size()) {
        // Axles were deleted or added since: the finding holds while a mean of opening is still
        // among the weights, that is a weight the file did not have (a ghost's deletion gives
        // the others their own weights back).
        const bool mean_left = !c.r.weights_ok || std::any_of(c.r.weights.begin(), c.r.weights.end(), [&](double w) {
            return std::none_of(original.begin(), original.end(), [&](double o) { return o == w; });
        });
        if (!mean_left) return std::nullopt;
        return Finding{
            "unequal-group", "opening set the weights of an axle group to their mean (saving writes them)", {}};
    }
    for (int size : *sizes) {
        const size_t end = std::min(original.size(), first + size_t(size));
        bool uniform = true;
        double sum = 0;
        for (size_t a = first; a < end; ++a) {
            uniform = uniform && original[a] == original[first];
            sum += original[a];
        }
        if (!uniform && end > first) {
            std::string weights;
            for (size_t a = first; a < end; ++a)
                weights += (a > first ? ", " : "") + fixed2_text(original[a] / KN_PER_TONNE);
            reason += (reason.empty() ? "" : "; ") + std::string("axles ") + std::to_string(first + 1) + " to " +
                      std::to_string(end) + " weighed " + weights + " t in the file, opening set each to " +
                      tonnes(sum / double(end - first));
        }
        first = end;
    }
    return Finding{"unequal-group", reason + " (saving writes the equal weights)", {}};
}

std::optional<Finding> gvw_sum(const Context& c)
{
    const Reading& r = c.r;
    if (!r.gvw || !r.weights_ok || r.weights.empty()) return std::nullopt;
    double sum = 0;
    for (double w : r.weights) sum += w;
    const double off = std::fabs(*r.gvw - sum);
    if (!(off > c.settings.thresholds.gvw_tolerance_percent / 100.0 * std::fabs(sum))) return std::nullopt;
    Finding f;
    f.check = "gvw-sum";
    f.reason = "gross weight " + tonnes(*r.gvw) + ", the axle weights add up to " + tonnes(sum) +
               (sum != 0 ? " (" + fixed2_text(off / std::fabs(sum) * 100.0) + " % off)" : "");
    f.suggestion.kind = Suggestion::Kind::set_gross_weight;
    f.suggestion.gvw_kn = sum;
    f.suggestion.text = "Set the gross weight to " + tonnes(sum);
    return f;
}

std::optional<Finding> overload(const Context& c)
{
    const Reading& r = c.r;
    if (!r.cls) return std::nullopt;
    const VehicleClass* cls = nullptr;
    for (const VehicleClass& k : c.swd.vehicle_classes->classes)
        if (k.subclass == *r.cls) {
            cls = &k;
            break;
        }
    if (!cls) return std::nullopt;
    std::string reason;
    if (r.gvw) {
        auto [limit, over] = cls->vol(*r.gvw);
        if (over > 0)
            reason = "gross weight " + tonnes(*r.gvw) + " is over the class's " + tonnes(limit) + " by " + tonnes(over);
    }
    if (r.weights_ok)
        for (const auto& [axles, limit_over] : cls->aol(r.weights)) {
            std::string names;
            double sum = 0;
            for (long long a : axles) {
                names += (names.empty() ? "" : "+") + std::to_string(a + 1);
                sum += r.weights[size_t(a)];
            }
            reason += (reason.empty() ? "" : "; ") + std::string(axles.size() > 1 ? "axles " : "axle ") + names +
                      " carry " + tonnes(sum) + ", over " + tonnes(limit_over.first) + " by " +
                      tonnes(limit_over.second);
        }
    if (reason.empty()) return std::nullopt;
    return Finding{"overload", reason, {}};
}

void missing_or_no_number(const std::optional<std::string>& text, bool readable, const char* what,
                          std::vector<std::string>& problems)
{
    if (!text || text->empty())
        problems.push_back(std::string("no ") + what);
    else if (!readable)
        problems.push_back(std::string(what) + " '" + *text + "' is no number");
}

// The problems of a record, joined into one reason; none when there are none.
std::optional<Finding> finding_of(const char* check, const std::vector<std::string>& problems)
{
    if (problems.empty()) return std::nullopt;
    std::string reason;
    for (const std::string& s : problems) {
        if (!reason.empty()) reason += "; ";
        reason += s;
    }
    return Finding{check, reason, {}};
}

// Each text of a list that is missing or no number, named as the table names it (W1, A2, ...).
void unreadable_items(const std::vector<std::optional<std::string>>& texts, const char* letter,
                      std::vector<std::string>& p)
{
    for (size_t i = 0; i < texts.size(); ++i)
        if (!texts[i] || !parse_number(*texts[i]))
            p.push_back(letter + std::to_string(i + 1) + " '" + texts[i].value_or("") + "' is no number");
}

void count_mismatches(const Reading& r, std::vector<std::string>& p)
{
    if (r.naxles) {
        const long long n = *r.naxles;
        if (r.has_acws && static_cast<long long>(r.weight_texts.size()) != n)
            p.push_back("the axle count is " + std::to_string(n) + " but there are " +
                        std::to_string(r.weight_texts.size()) + " axle weights");
        if (r.has_ads && static_cast<long long>(r.distance_texts.size()) != n - 1)
            p.push_back("the axle count is " + std::to_string(n) + " but there are " +
                        std::to_string(r.distance_texts.size()) + " axle distances");
    } else if (r.has_acws && r.has_ads && r.weight_texts.size() != r.distance_texts.size() + 1) {
        p.push_back(std::to_string(r.weight_texts.size()) + " axle weights but " +
                    std::to_string(r.distance_texts.size()) + " axle distances");
    }
}

void axle_group_problems(const Reading& r, std::vector<std::string>& p)
{
    if (!r.axgrps || r.axgrps->empty()) {
        p.push_back("no axle groups");
        return;
    }
    const auto sizes = read_group_sizes(*r.axgrps);
    if (!sizes) {
        p.push_back("axle groups '" + *r.axgrps + "' are no digits");
        return;
    }
    long long sum = 0;
    for (int size : *sizes) sum += size;
    const long long n = r.naxles ? *r.naxles : static_cast<long long>(r.weight_texts.size());
    if (sum != n)
        p.push_back("the axle groups '" + *r.axgrps + "' count " + std::to_string(sum) + " axles, not " +
                    std::to_string(n));
}

// A category that is not the one the catalogue gives the stored class. A class the catalogue
// does not hold has no category to compare with.
void category_problem(const Context& c, std::vector<std::string>& p)
{
    const Reading& r = c.r;
    if (!r.cat_text || !r.cls) return;
    const std::optional<long long> expected = c.swd.vehicle_classes->category_of(*r.cls);
    if (!expected) return;
    const std::optional<long long> stored = parse_integer(*r.cat_text);
    if (stored == expected) return;
    p.push_back((r.cat_text->empty() ? std::string("no category") : "category '" + *r.cat_text + "'") + ", but class " +
                std::to_string(*r.cls) + " is of category " + std::to_string(*expected));
}

std::optional<Finding> inconsistent(const Context& c)
{
    const Reading& r = c.r;
    std::vector<std::string> p;
    missing_or_no_number(r.ts, r.ts && parse_record_time(*r.ts).has_value(), "time", p);
    missing_or_no_number(r.lane, r.lane && parse_integer(*r.lane).has_value(), "lane", p);
    missing_or_no_number(r.naxles_text, r.naxles.has_value(), "axle count", p);
    missing_or_no_number(r.cls_text, r.cls.has_value(), "class", p);
    missing_or_no_number(r.v_text, r.v.has_value(), "speed", p);
    missing_or_no_number(r.gvw_text, r.gvw.has_value(), "gross weight", p);
    if (!r.has_acws) p.push_back("no axle weights");
    if (!r.has_ads) p.push_back("no axle distances");
    unreadable_items(r.weight_texts, "W", p);
    unreadable_items(r.distance_texts, "A", p);
    count_mismatches(r, p);
    axle_group_problems(r, p);
    category_problem(c, p);
    return finding_of("inconsistent", p);
}

// The axle weights and distances outside their bounds.
void implausible_axles(const Reading& r, const PlausibilityBounds& b, std::vector<std::string>& p)
{
    for (size_t i = 0; i < r.weight_texts.size(); ++i) {
        auto w = r.weight_texts[i] ? parse_number(*r.weight_texts[i]) : std::nullopt;
        if (!w) continue;
        const double t = *w / KN_PER_TONNE;
        if (!(t >= 0 && t <= b.max_axle_weight_t))
            p.push_back("W" + std::to_string(i + 1) + " " + fixed2_text(t) + " t outside 0 to " +
                        fixed2_text(b.max_axle_weight_t) + " t");
    }
    for (size_t i = 0; i < r.distance_texts.size(); ++i) {
        auto d = r.distance_texts[i] ? parse_number(*r.distance_texts[i]) : std::nullopt;
        if (!d) continue;
        if (!(*d > 0 && *d <= b.max_axle_distance_m))
            p.push_back("A" + std::to_string(i + 1) + " " + fixed2_text(*d) + " m not above 0 and up to " +
                        fixed2_text(b.max_axle_distance_m) + " m");
    }
}

std::optional<Finding> implausible(const Context& c)
{
    const Reading& r = c.r;
    const PlausibilityBounds& b = c.settings.plausible;
    std::vector<std::string> p;
    if (r.v) {
        const double kmh = *r.v * KMH_PER_MS;
        if (!(kmh >= 0 && kmh <= b.max_speed_kmh))
            p.push_back("speed " + fixed2_text(kmh) + " km/h outside 0 to " + fixed2_text(b.max_speed_kmh) + " km/h");
    }
    if (r.gvw) {
        const double t = *r.gvw / KN_PER_TONNE;
        if (!(t >= 0 && t <= b.max_gross_weight_t))
            p.push_back("gross weight " + fixed2_text(t) + " t outside 0 to " + fixed2_text(b.max_gross_weight_t) +
                        " t");
    }
    implausible_axles(r, b, p);
    if (auto lane = r.lane ? parse_integer(*r.lane) : std::nullopt; lane && *lane < b.min_lane)
        p.push_back("lane " + std::to_string(*lane) + " below " + std::to_string(b.min_lane));
    if (r.rcs && !(*r.rcs >= b.min_rcs && *r.rcs <= b.max_rcs))
        p.push_back("RCS " + fixed2_text(*r.rcs) + " outside " + fixed2_text(b.min_rcs) + " to " +
                    fixed2_text(b.max_rcs));
    return finding_of("implausible", p);
}

struct Entry {
    CheckInfo info;
    Check run;  // nullptr: needs the other vehicles (duplicate)
};

const std::vector<Entry>& entries()
{
    static const std::vector<Entry> table = {
        {{"unclassified", "Unclassified"}, unclassified},
        {{"class-mismatch", "Class differs from distances"}, class_mismatch},
        {{"ghost-axle", "Ghost axle"}, ghost_axle},
        {{"two-vehicles", "Two vehicles in one record"}, two_vehicles},
        {{"unequal-group", "Unequal group weights"}, unequal_group},
        {{"gvw-sum", "Gross weight is not the sum"}, gvw_sum},
        {{"overload", "Overload"}, overload},
        {{"inconsistent", "Inconsistent record"}, inconsistent},
        {{"implausible", "Implausible value"}, implausible},
        {{"duplicate", "Duplicate record"}, nullptr},
    };
    return table;
}

// Two lists of item texts alike: the same length, numbers within `tolerance` of each other, any
// other text the same.
bool alike(const std::vector<std::optional<std::string>>& a, const std::vector<std::optional<std::string>>& b,
           double tolerance)
{
    // Stored decimal texts differ by a little more or less than their written difference.
    constexpr double SLACK = 1e-9;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto x = a[i] ? parse_number(*a[i]) : std::nullopt;
        auto y = b[i] ? parse_number(*b[i]) : std::nullopt;
        if (x && y ? !(std::fabs(*x - *y) <= tolerance + SLACK) : a[i] != b[i]) return false;
    }
    return true;
}

}  // namespace

PassageAxles passage_axles(xmlNodePtr vehicle)
{
    Reading r = read_vehicle(vehicle);
    return {r.has_acws, r.has_ads, std::move(r.weight_texts), std::move(r.distance_texts)};
}

bool same_passage(const PassageAxles& x, const PassageAxles& y, const CheckThresholds& t)
{
    return x.has_acws == y.has_acws && x.has_ads == y.has_ads &&
           alike(x.weights, y.weights, t.duplicate_weight_tolerance_t * KN_PER_TONNE) &&
           alike(x.distances, y.distances, t.duplicate_distance_tolerance_m);
}

bool same_passage(xmlNodePtr a, xmlNodePtr b, const CheckThresholds& t)
{
    if (!a || !b) return false;
    return same_passage(passage_axles(a), passage_axles(b), t);
}

Finding duplicate_finding(const std::string& other, long long gap_us)
{
    std::string when = gap_us == 0
                           ? "at the same time"
                           : fixed2_text(double(std::llabs(gap_us)) / 1e6) + " s " + (gap_us > 0 ? "later" : "earlier");
    return Finding{"duplicate", other + " of the same lane passed " + when, {}};
}

void apply_suggestion(SWD& swd, long long index, const Suggestion& s)
{
    switch (s.kind) {
    case Suggestion::Kind::none: throw Error("This finding has no correction the program can make");
    case Suggestion::Kind::delete_axle:
        swd.delete_axle(index, s.axle);
        for (size_t i = 0; i < s.restore_weights_kn.size(); ++i)
            swd.edit_text(index, "wim/acws/w[" + std::to_string(i + 1) + "]", number_text(s.restore_weights_kn[i]));
        return;
    case Suggestion::Kind::divide: swd.divide_vehicle(index, s.distance); return;
    case Suggestion::Kind::set_gross_weight: swd.edit_text(index, "wim/gvw", number_text(s.gvw_kn)); return;
    }
}

const std::vector<CheckInfo>& check_table()
{
    static const std::vector<CheckInfo> table = [] {
        std::vector<CheckInfo> t;
        for (const Entry& e : entries()) t.push_back(e.info);
        return t;
    }();
    return table;
}

std::vector<Finding> check_vehicle(const SWD& swd, xmlNodePtr vehicle, const CheckSettings& settings,
                                   bool equalisation_saved, PassageText* passage)
{
    std::vector<Finding> found;
    if (!vehicle) return found;
    const Reading r = read_vehicle(vehicle);
    if (passage) {
        auto time = r.ts ? parse_record_time(*r.ts) : std::nullopt;
        passage->us = time ? std::optional<long long>(microseconds_since_epoch(*time)) : std::nullopt;
        passage->lane = r.lane ? std::optional<std::string>(trim_blanks(*r.lane)) : std::nullopt;
    }
    const long long light = r.distances_ok ? swd.vehicle_classes->match(r.distances) : swd.vehicle_classes->noclass;
    const Context c{swd, settings, r, vehicle, equalisation_saved, light};
    for (const Entry& e : entries())
        if (e.run && settings.enabled(e.info.id))
            if (auto f = e.run(c)) found.push_back(std::move(*f));
    return found;
}

}  // namespace wimdesk
