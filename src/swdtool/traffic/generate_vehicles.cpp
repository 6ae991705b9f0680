#include "generate_vehicles.h"

#include <cmath>
#include <numeric>

#include "error.h"
#include "number_text.h"
#include "passage_times.h"
#include "random_draws.h"
#include "traffic_classes.h"
#include "vehicle_axles.h"
#include "vehicle_faults.h"

namespace wimdesk {

using namespace traffic;

namespace {

constexpr long long HOUR_MS = 3600000, DAY_MS = 86400000;
constexpr double PI = 3.14159265358979323846;

// Heavy vehicles keep to the weekdays: their share on Saturdays and Sundays, relative.
constexpr double HEAVY_WEEKEND_FACTOR = 0.25;
// Vehicles in lane 1 when there are several lanes.
constexpr double HEAVY_IN_LANE_1 = 0.92, LIGHT_IN_LANE_1 = 0.4;
// Records with a measurement of length, width and height; with a number plate read.
constexpr double LWH_SHARE = 0.35;
constexpr double HEAVY_ANPR_SHARE = 0.6, LIGHT_ANPR_SHARE = 0.3;
// How far a planted gross-weight fault is off the axles' sum, either way.
constexpr double GVW_FAULT_MIN = 0.08, GVW_FAULT_MAX = 0.3;
// Records with an operator's note; with a note on the site.
constexpr double NOTE_SHARE = 0.02, INFO_SHARE = 0.01;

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

// Overloaded axle sets by the class's limits, with the sums as the record states them.
GroupOverloads axle_overloads(const VehicleClass& matched, const std::vector<double>& weights)
{
    GroupOverloads overloads;
    for (const auto& [axles, limit] : matched.max_axle_weight) {
        double sum = 0;
        std::string list;
        for (long long i : axles) {
            sum += weights[size_t(i)];
            list += (list.empty() ? "" : "+") + std::to_string(i + 1);
        }
        sum = round2(sum);
        if (sum > limit) overloads.push_back({list, Float(limit), Float(round2(sum - limit))});
    }
    return overloads;
}

// Where and how fast the vehicle passed.
struct Passage {
    long long t;  // ms since 1970
    int lane;
    bool night;
    double speed, temperature;
};

}  // namespace

std::string generate_catalogue_text() { return catalogue_text(); }

struct TrafficGenerator::State {
    State(const GenerateOptions& o)
        : options(o),
          catalogue(VehicleClasses::from_text(catalogue_text(), "vehicle_classes.conf")),
          rnd(o.seed),
          start_day(days_from_civil(o.start.year, o.start.month, o.start.day)),
          start_ms(microseconds_since_epoch(o.start) / 1000),
          times(o.vehicles, o.days, start_ms, start_day, rnd)
    {
        // Pavement temperature: a base per day and a swing that peaks in the afternoon.
        for (int d = 0; d < options.days; ++d) day_temperature.push_back(rnd.uniform(6, 18));
        for (const ClassProfile& c : class_profiles()) {
            day_share.push_back(c.day_share);
            night_share.push_back(c.night_share);
            weekend_share.push_back(c.heavy ? c.day_share * HEAVY_WEEKEND_FACTOR : c.day_share);
        }
        for (const Country& c : COUNTRIES) country_share.push_back(c.share);
    }

    VehicleRecord vehicle(long long t);
    Passage passage(long long t, const ClassProfile& profile, bool night);
    void wim(VehicleRecord& r, const Passage& p, const Axles& axles);
    void lwh(VehicleRecord& r, const Passage& p, const ClassProfile& profile);
    void anpr(VehicleRecord& r, const Passage& p, const ClassProfile& profile);

    GenerateOptions options;
    VehicleClasses catalogue;
    Random rnd;
    long long start_day, start_ms;
    PassageTimes times;
    std::vector<double> day_temperature, day_share, night_share, weekend_share, country_share;
    long long lwh_id = 0;
    Fault fault = Fault::none;
};

VehicleRecord TrafficGenerator::State::vehicle(long long t)
{
    const long long ms_of_day = (t - start_ms) % DAY_MS;
    const long long day = (t - start_ms) / DAY_MS;
    const int hour = int(ms_of_day / HOUR_MS);
    const bool night = hour < 6 || hour >= 22;
    const bool weekend = weekday_from_days(start_day + day) >= 5;
    const ClassProfile& profile = class_profiles()[rnd.pick(night ? night_share : weekend ? weekend_share : day_share)];

    Axles axles = draw_axles(profile, catalogue, rnd);
    fault = draw_fault(profile, catalogue, axles, rnd);
    const Passage p = passage(t, profile, night);

    VehicleRecord r;
    wim(r, p, axles);
    lwh(r, p, profile);
    anpr(r, p, profile);
    if (rnd.chance(NOTE_SHARE)) r.set("other_pb_note", Text(NOTES[rnd.below(std::size(NOTES))]));
    if (rnd.chance(INFO_SHARE)) r.set("other_pb_info", Text(INFOS[rnd.below(std::size(INFOS))]));
    // Drawn last and only when asked for: without it the draws, and so the bytes, stay as they were.
    if (options.gvw_fault_share > 0 && fault == Fault::none && rnd.chance(options.gvw_fault_share)) {
        const double sum = round2(std::accumulate(axles.weights.begin(), axles.weights.end(), 0.0));
        const double off = rnd.uniform(GVW_FAULT_MIN, GVW_FAULT_MAX) * (rnd.chance(0.5) ? 1.0 : -1.0);
        r.set("wim_gvw", Float(round2(sum * (1.0 + off))));
        fault = Fault::gvw_sum;
    }
    return r;
}

Passage TrafficGenerator::State::passage(long long t, const ClassProfile& profile, bool night)
{
    Passage p{t, 1, night, 0, 0};
    if (options.lanes > 1 && !rnd.chance(profile.heavy ? HEAVY_IN_LANE_1 : LIGHT_IN_LANE_1))
        p.lane = 2 + int(rnd.below(size_t(options.lanes - 1)));
    p.speed = round2(rnd.uniform(profile.speed) + (p.lane > 1 ? 3.0 : 0.0) + (night ? 1.0 : 0.0));
    const long long ms_of_day = (t - start_ms) % DAY_MS;
    const double temperature = day_temperature[size_t((t - start_ms) / DAY_MS)] +
                               7.0 * std::sin(2 * PI * (double(ms_of_day) / double(HOUR_MS) - 9.0) / 24.0) +
                               rnd.uniform(-0.5, 0.5);
    p.temperature = round_to(temperature, 0.1);
    return p;
}

void TrafficGenerator::State::wim(VehicleRecord& r, const Passage& p, const Axles& axles)
{
    const long long cls = catalogue.match(axles.distances);
    const VehicleClass* matched = cls == catalogue.noclass ? nullptr : &catalogue.vehicleclass(cls);
    const double gvw = round2(std::accumulate(axles.weights.begin(), axles.weights.end(), 0.0));
    const double length_m = std::accumulate(axles.distances.begin(), axles.distances.end(), 0.0) + 2.5;

    r.set("wim_ts", date_time_from_milliseconds(p.t));
    r.set("wim_ets", date_time_from_milliseconds(p.t + (long long)(1000.0 * length_m / p.speed)));
    r.set("wim_lane", (long long)p.lane);
    r.set("wim_naxles", (long long)axles.weights.size());
    r.set("wim_cls", cls);
    r.set("wim_cat", matched ? matched->category : 0LL);
    r.set("wim_axconfig", matched ? Text(matched->axle_configuration) : Text());
    r.set("wim_axgrps", catalogue.groups(axles.distances));
    r.set("wim_v", Float(p.speed));
    r.set("wim_gvw", Float(gvw));
    r.set("wim_T", Float(p.temperature));
    r.set("wim_acws", floats(axles.weights));
    r.set("wim_ads", floats(axles.distances));
    r.set("wim_trace", IntList{2LL * p.lane - 1, 2LL * p.lane});
    r.set("wim_tzbias", 60LL);
    if (!matched) return;
    if (gvw > matched->max_GVW) r.set("wim_vol", OverloadPair{matched->max_GVW, round2(gvw - matched->max_GVW)});
    GroupOverloads overloads = axle_overloads(*matched, axles.weights);
    if (!overloads.empty()) r.set("wim_aol", std::move(overloads));
}

void TrafficGenerator::State::lwh(VehicleRecord& r, const Passage& p, const ClassProfile& profile)
{
    if (!rnd.chance(LWH_SHARE)) return;
    r.set("lwh_id", ++lwh_id);
    r.set("lwh_lane", (long long)p.lane);
    r.set("lwh_length", (long long)std::lround(rnd.uniform(profile.length_cm)));
    r.set("lwh_width", (long long)std::lround(rnd.uniform(profile.width_cm)));
    r.set("lwh_height", (long long)std::lround(rnd.uniform(profile.height_cm)));
    r.set("lwh_ts", date_time_from_milliseconds(p.t + 120 + long(rnd.below(60))));
    r.set("lwh_v", Float(round2(p.speed * rnd.uniform(0.97, 1.03))));
}

void TrafficGenerator::State::anpr(VehicleRecord& r, const Passage& p, const ClassProfile& profile)
{
    if (!rnd.chance(profile.heavy ? HEAVY_ANPR_SHARE : LIGHT_ANPR_SHARE)) return;
    r.set("anpr_country", Text(COUNTRIES[rnd.pick(country_share)].code));
    r.set("anpr_lp", Text(plate(rnd)));
    r.set("anpr_confidence", Float(round2(rnd.uniform(0.6, 0.99))));
    r.set("anpr_ts", date_time_from_milliseconds(p.t + 300 + long(rnd.below(200))));
    r.set("anpr_lane", (long long)p.lane);
}

TrafficGenerator::TrafficGenerator(const GenerateOptions& options)
{
    if (options.lanes < 1) throw Error("--lanes must be at least 1");
    if (options.days < 1) throw Error("--days must be at least 1");
    state_ = std::make_unique<State>(options);
}

TrafficGenerator::TrafficGenerator(TrafficGenerator&&) noexcept = default;
TrafficGenerator& TrafficGenerator::operator=(TrafficGenerator&&) noexcept = default;
TrafficGenerator::~TrafficGenerator() = default;

std::optional<VehicleRecord> TrafficGenerator::next()
{
    std::optional<long long> t = state_->times.next();
    if (!t) return std::nullopt;
    return state_->vehicle(*t);
}

const char* TrafficGenerator::last_fault() const { return fault_name(state_->fault); }

const VehicleClasses& TrafficGenerator::catalogue() const { return state_->catalogue; }

std::vector<VehicleRecord> generate_vehicles(const GenerateOptions& options)
{
    TrafficGenerator traffic(options);
    std::vector<VehicleRecord> records;
    records.reserve(options.vehicles);
    while (std::optional<VehicleRecord> r = traffic.next()) records.push_back(std::move(*r));
    return records;
}

}  // namespace wimdesk
