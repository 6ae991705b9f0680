#include "generate_vehicles.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <random>

#include "error.h"
#include "number_text.h"

namespace wimdesk {

namespace {

constexpr double GROUP_MAX_DISTANCE = 1.75;
constexpr long long NO_CLASS = 140;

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

// Sorted by subclass, so the first match below is also the catalogue's answer. Distance bounds
// of classes with the same axle count do not overlap but at their ends.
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

// Traffic by hour of the day, relative.
constexpr double HOURLY_VOLUME[24] = {0.25, 0.18, 0.15, 0.15, 0.25, 0.6, 1.2, 1.9, 2.0, 1.6, 1.4,  1.4,
                                      1.45, 1.45, 1.5,  1.7,  1.95, 2.0, 1.6, 1.2, 0.9, 0.7, 0.55, 0.4};

// Monday first.
constexpr double WEEKDAY_VOLUME[7] = {1.0, 1.0, 1.0, 1.0, 1.05, 0.75, 0.6};

struct Country {
    const char* code;
    double share;
};
constexpr Country COUNTRIES[] = {{"D", 0.35}, {"A", 0.2},   {"PL", 0.1}, {"CZ", 0.08}, {"I", 0.06},
                                 {"H", 0.05}, {"NL", 0.05}, {"F", 0.04}, {"SK", 0.04}, {"SLO", 0.03}};

const char* const NOTES[] = {
    "checked by operator", "axle weights plausible", "Überprüft – ok",        "camera & loop mismatch",
    "gvw < expected?",     "Achslast prüfen",        "resend to enforcement", "sensor 3 noisy",
};
const char* const INFOS[] = {"lane closure km 12", "Baustelle, Spur 2 gesperrt", "calibration run", "wet road"};

// Own distributions over mt19937_64: the same numbers for a seed everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    double unit() { return double(engine_() >> 11) * 0x1.0p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
    double uniform(Range r) { return uniform(r.lo, r.hi); }
    bool chance(double p) { return unit() < p; }
    size_t below(size_t n) { return size_t(unit() * double(n)) % n; }
    template <typename Weights>
    size_t pick(const Weights& weights)
    {
        double total = 0;
        for (double w : weights) total += w;
        double x = unit() * total;
        size_t i = 0;
        for (double w : weights) {
            if (x < w) return i;
            x -= w;
            ++i;
        }
        return i - 1;
    }

private:
    std::mt19937_64 engine_;
};

constexpr double PI = 3.14159265358979323846;

double round_to(double x, double step) { return std::nearbyint(x / step) * step; }

// Monday 0 to Sunday 6; 1970-01-01 was a Thursday.
int weekday(long long days_since_epoch) { return int(((days_since_epoch % 7) + 7 + 3) % 7); }

const ClassProfile& profile_of(const char* code)
{
    for (const ClassProfile& c : class_profiles())
        if (std::string_view(c.code) == code) return c;
    throw Error(std::string("No class ") + code);
}
double kn(double x) { return round2(x); }

DateTime civil_from_ms(long long ms)
{
    long long days = ms / 86400000, rest = ms % 86400000;
    // Days to civil date (proleptic Gregorian), by 400-year eras.
    long long z = days + 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    DateTime t;
    t.day = int(doy - (153 * mp + 2) / 5 + 1);
    t.month = int(mp < 10 ? mp + 3 : mp - 9);
    t.year = int(yoe + era * 400 + (t.month <= 2));
    t.hour = int(rest / 3600000);
    t.minute = int(rest / 60000 % 60);
    t.second = int(rest / 1000 % 60);
    t.microsecond = int(rest % 1000) * 1000;
    return t;
}

std::vector<long long> axle_groups(const std::vector<double>& distances)
{
    std::vector<long long> groups;
    long long size = 1;
    for (double d : distances) {
        if (d > GROUP_MAX_DISTANCE) {
            groups.push_back(size);
            size = 1;
        } else {
            ++size;
        }
    }
    groups.push_back(size);
    return groups;
}

const ClassProfile* classify(const std::vector<double>& distances)
{
    for (const ClassProfile& c : class_profiles()) {
        if (c.distances.size() != distances.size()) continue;
        bool inside = true;
        for (size_t i = 0; i < distances.size() && inside; ++i)
            inside = c.distances[i].lo <= distances[i] && distances[i] <= c.distances[i].hi;
        if (inside) return &c;
    }
    return nullptr;
}

// "1+2,190;3,115": axle index lists (0-based) and their limits.
std::vector<std::pair<std::vector<size_t>, double>> axle_limits(const char* text)
{
    std::vector<std::pair<std::vector<size_t>, double>> limits;
    if (!text) return limits;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::string_view entry = rest.substr(0, rest.find(';'));
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        size_t comma = entry.find(',');
        std::vector<size_t> axles;
        std::string_view numbers = entry.substr(0, comma);
        while (!numbers.empty()) {
            std::string_view n = numbers.substr(0, numbers.find('+'));
            numbers.remove_prefix(std::min(numbers.size(), n.size() + 1));
            axles.push_back(size_t(*parse_integer(n) - 1));
        }
        limits.emplace_back(std::move(axles), *parse_number(entry.substr(comma + 1)));
    }
    return limits;
}

struct Axles {
    std::vector<double> weights;
    std::vector<double> distances;
};

Axles base_axles(const ClassProfile& c, Random& rnd)
{
    Axles a;
    double load = c.heavy ? (rnd.chance(0.25) ? rnd.uniform(0, 0.15) : rnd.uniform(0.55, 1.12)) : rnd.unit();
    for (const AxleLoad& l : c.loads) {
        double empty = rnd.uniform(l.empty), full = rnd.uniform(l.full);
        a.weights.push_back((empty + load * (full - empty)) * rnd.uniform(0.96, 1.04));
    }
    for (const Range& r : c.distances) {
        double margin = 0.1 * (r.hi - r.lo);
        a.distances.push_back(round_to(rnd.uniform(r.lo + margin, r.hi - margin), 0.01));
    }
    // The axles of one group carry equal weights, as a WIM system reports them.
    std::vector<long long> groups = axle_groups(a.distances);
    size_t first = 0;
    for (long long g : groups) {
        double mean = 0;
        for (size_t i = first; i < first + size_t(g); ++i) mean += a.weights[i];
        mean /= double(g);
        for (size_t i = first; i < first + size_t(g); ++i) a.weights[i] = mean;
        first += size_t(g);
    }
    for (double& w : a.weights) w = kn(w);
    return a;
}

void add_ghost_axle(Axles& a, Random& rnd)
{
    size_t n = a.weights.size();
    size_t at = 1 + rnd.below(n);  // after axle `at`, never before the front axle
    double weight = kn(rnd.uniform(0.8, 4.0));
    if (at == n) {
        a.distances.push_back(round_to(rnd.uniform(0.9, 2.5), 0.01));
        a.weights.push_back(weight);
        return;
    }
    double d = a.distances[at - 1];
    double part = round_to(d * rnd.uniform(0.25, 0.75), 0.01);
    a.distances[at - 1] = part;
    a.distances.insert(a.distances.begin() + long(at), round_to(d - part, 0.01));
    a.weights.insert(a.weights.begin() + long(at), weight);
}

void append_vehicle(Axles& a, const Axles& b, Random& rnd)
{
    a.distances.push_back(round_to(rnd.uniform(4.0, 8.0), 0.01));
    a.distances.insert(a.distances.end(), b.distances.begin(), b.distances.end());
    a.weights.insert(a.weights.end(), b.weights.begin(), b.weights.end());
}

// Shifts weight between the axles of the first group that has several: sum kept, mean broken.
bool unbalance_group(Axles& a, Random& rnd)
{
    std::vector<long long> groups = axle_groups(a.distances);
    size_t first = 0;
    for (long long g : groups) {
        if (g >= 2) {
            double shift = a.weights[first] * rnd.uniform(0.15, 0.4);
            a.weights[first] = kn(a.weights[first] + shift);
            a.weights[first + 1] = kn(a.weights[first + 1] - shift);
            return true;
        }
        first += size_t(g);
    }
    return false;
}

std::string plate(Random& rnd)
{
    static constexpr char LETTERS[] = "ABCDEFGHJKLMNPRSTUVWXYZ";
    std::string p;
    size_t head = 1 + rnd.below(3);
    for (size_t i = 0; i < head; ++i) p += LETTERS[rnd.below(sizeof LETTERS - 1)];
    p += '-';
    size_t digits = 3 + rnd.below(2);
    for (size_t i = 0; i < digits; ++i) p += char('0' + rnd.below(10));
    size_t tail = rnd.below(3);
    for (size_t i = 0; i < tail; ++i) p += LETTERS[rnd.below(sizeof LETTERS - 1)];
    return p;
}

FloatList floats(const std::vector<double>& values)
{
    FloatList out;
    for (double v : values) out.emplace_back(v);
    return out;
}

std::string number_list(const std::vector<Range>& bounds, bool upper)
{
    std::string out;
    for (const Range& r : bounds) out += (out.empty() ? "" : ",") + number_text(upper ? r.hi : r.lo);
    return out;
}

}  // namespace

std::string generate_catalogue_text()
{
    std::string out = "# Vehicle classes of the synthetic motorway traffic written by swdtool generate.\n"
                      "[classes]\n"
                      "group_max_distance__m = " +
                      number_text(GROUP_MAX_DISTANCE) +
                      "\n"
                      "unclassified_vehicle_subclass = " +
                      std::to_string(NO_CLASS) +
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

std::vector<VehicleRecord> generate_vehicles(const GenerateOptions& options)
{
    if (options.lanes < 1) throw Error("--lanes must be at least 1");
    if (options.days < 1) throw Error("--days must be at least 1");
    Random rnd(options.seed);
    const std::vector<ClassProfile>& profiles = class_profiles();

    // Passage times first, so that everything else can be drawn in time order.
    const long long start_day = days_from_civil(options.start.year, options.start.month, options.start.day);
    const long long start_ms = microseconds_since_epoch(options.start) / 1000;
    std::vector<double> day_volume;
    for (int d = 0; d < options.days; ++d) day_volume.push_back(WEEKDAY_VOLUME[weekday(start_day + d)]);
    std::vector<long long> times(options.vehicles);
    for (long long& t : times) {
        long long day = long(rnd.pick(day_volume));
        long long hour = long(rnd.pick(HOURLY_VOLUME));
        t = start_ms + day * 86400000 + hour * 3600000 + (long long)(rnd.unit() * 3600000);
    }
    std::sort(times.begin(), times.end());
    for (size_t i = 1; i < times.size(); ++i) times[i] = std::max(times[i], times[i - 1] + 1);

    // Pavement temperature: a base per day and a swing that peaks in the afternoon.
    std::vector<double> day_temperature;
    for (int d = 0; d < options.days; ++d) day_temperature.push_back(rnd.uniform(6, 18));

    std::vector<double> day_share, night_share;
    for (const ClassProfile& c : profiles) {
        day_share.push_back(c.day_share);
        night_share.push_back(c.night_share);
    }
    std::vector<double> weekend_share = day_share;
    for (size_t i = 0; i < profiles.size(); ++i)
        if (profiles[i].heavy) weekend_share[i] *= 0.25;
    std::vector<double> country_share;
    for (const Country& c : COUNTRIES) country_share.push_back(c.share);

    std::vector<VehicleRecord> records;
    records.reserve(options.vehicles);
    long long lwh_id = 0;
    for (long long t : times) {
        long long ms_of_day = (t - start_ms) % 86400000;
        long long day = (t - start_ms) / 86400000;
        int hour = int(ms_of_day / 3600000);
        bool night = hour < 6 || hour >= 22;
        bool weekend = weekday(start_day + day) >= 5;
        const ClassProfile& profile = profiles[rnd.pick(night ? night_share : weekend ? weekend_share : day_share)];

        Axles axles = base_axles(profile, rnd);
        double roll = rnd.unit();
        if (roll < 0.012) {
            add_ghost_axle(axles, rnd);
        } else if (roll < 0.020 && (profile.category == 2 || profile.category == 5)) {
            const ClassProfile& follower = profile_of(rnd.chance(0.8) ? "C2" : "V2");
            append_vehicle(axles, base_axles(follower, rnd), rnd);
        } else if (roll < 0.08 && profile.heavy) {
            unbalance_group(axles, rnd);
        }

        int lane = 1;
        if (options.lanes > 1 && !rnd.chance(profile.heavy ? 0.92 : 0.4))
            lane = 2 + int(rnd.below(size_t(options.lanes - 1)));
        double speed = rnd.uniform(profile.speed) + (lane > 1 ? 3.0 : 0.0) + (night ? 1.0 : 0.0);
        speed = round2(speed);
        double temperature = day_temperature[size_t(day)] +
                             7.0 * std::sin(2 * PI * (double(ms_of_day) / 3600000.0 - 9.0) / 24.0) +
                             rnd.uniform(-0.5, 0.5);
        temperature = round_to(temperature, 0.1);

        const ClassProfile* matched = classify(axles.distances);
        double gvw = round2(std::accumulate(axles.weights.begin(), axles.weights.end(), 0.0));
        double length_m = std::accumulate(axles.distances.begin(), axles.distances.end(), 0.0) + 2.5;

        VehicleRecord r;
        r.set("wim_ts", civil_from_ms(t));
        r.set("wim_ets", civil_from_ms(t + (long long)(1000.0 * length_m / speed)));
        r.set("wim_lane", (long long)lane);
        r.set("wim_naxles", (long long)axles.weights.size());
        r.set("wim_cls", matched ? matched->subclass : NO_CLASS);
        r.set("wim_cat", matched ? matched->category : 0LL);
        r.set("wim_axconfig", matched ? Text(matched->code) : Text());
        r.set("wim_axgrps", axle_groups(axles.distances));
        r.set("wim_v", Float(speed));
        r.set("wim_gvw", Float(gvw));
        r.set("wim_T", Float(temperature));
        r.set("wim_acws", floats(axles.weights));
        r.set("wim_ads", floats(axles.distances));
        r.set("wim_trace", IntList{2LL * lane - 1, 2LL * lane});
        r.set("wim_tzbias", 60LL);
        if (matched && gvw > matched->max_gvw)
            r.set("wim_vol", OverloadPair{matched->max_gvw, round2(gvw - matched->max_gvw)});
        if (matched) {
            GroupOverloads overloads;
            for (const auto& [axles_of_set, limit] : axle_limits(matched->axle_limits)) {
                double sum = 0;
                std::string list;
                for (size_t i : axles_of_set) {
                    sum += axles.weights[i];
                    list += (list.empty() ? "" : "+") + std::to_string(i + 1);
                }
                sum = round2(sum);
                if (sum > limit) overloads.push_back({list, Float(limit), Float(round2(sum - limit))});
            }
            if (!overloads.empty()) r.set("wim_aol", std::move(overloads));
        }

        if (rnd.chance(0.35)) {
            r.set("lwh_id", ++lwh_id);
            r.set("lwh_lane", (long long)lane);
            r.set("lwh_length", (long long)std::lround(rnd.uniform(profile.length_cm)));
            r.set("lwh_width", (long long)std::lround(rnd.uniform(profile.width_cm)));
            r.set("lwh_height", (long long)std::lround(rnd.uniform(profile.height_cm)));
            r.set("lwh_ts", civil_from_ms(t + 120 + long(rnd.below(60))));
            r.set("lwh_v", Float(round2(speed * rnd.uniform(0.97, 1.03))));
        }
        if (rnd.chance(profile.heavy ? 0.6 : 0.3)) {
            r.set("anpr_country", Text(COUNTRIES[rnd.pick(country_share)].code));
            r.set("anpr_lp", Text(plate(rnd)));
            r.set("anpr_confidence", Float(round2(rnd.uniform(0.6, 0.99))));
            r.set("anpr_ts", civil_from_ms(t + 300 + long(rnd.below(200))));
            r.set("anpr_lane", (long long)lane);
        }
        if (rnd.chance(0.02)) r.set("other_pb_note", Text(NOTES[rnd.below(std::size(NOTES))]));
        if (rnd.chance(0.01)) r.set("other_pb_info", Text(INFOS[rnd.below(std::size(INFOS))]));
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace wimdesk
