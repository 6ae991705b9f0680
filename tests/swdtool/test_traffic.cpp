// The generated traffic: a round trip through the codec, determinism, and agreement with the
// catalogue it comes with.
#include <gtest/gtest.h>

#include <numeric>

#include "codec_test_support.h"
#include "generate_vehicles.h"
#include "number_text.h"
#include "passage_times.h"
#include "swd.h"
#include "vehicle_classes.h"

using namespace wimdesk;
using namespace wimdesk::testing;

namespace {

template <typename T>
const T& get(const VehicleRecord& r, const char* key)
{
    const RecordValue* v = r.find(key);
    if (!v) throw std::runtime_error(std::string("no ") + key);
    return std::get<T>(*v);
}

std::vector<double> doubles(const FloatList& list) { return std::vector<double>(list.begin(), list.end()); }

}  // namespace

TEST(GeneratedTraffic, SurvivesARoundTripThroughTheCodec)
{
    ScratchFolder folder;
    GenerateOptions options;
    options.vehicles = 3000;
    options.days = 3;
    options.lanes = 3;
    write_swd(generate_vehicles(options), folder.file("a.swd"), "Site");
    std::vector<VehicleRecord> first = parse_swd(folder.file("a.swd"), 9.81);
    write_swd(first, folder.file("b.swd"), get_site_name(folder.file("a.swd")));
    std::vector<VehicleRecord> second = parse_swd(folder.file("b.swd"), 9.81);
    ASSERT_EQ(first.size(), 3000u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(read_text(folder.file("a.swd")), read_text(folder.file("b.swd")));
}

TEST(GeneratedTraffic, IsTheSameForASeedAndDiffersBetweenSeeds)
{
    GenerateOptions options;
    options.vehicles = 500;
    options.seed = 42;
    std::vector<VehicleRecord> a = generate_vehicles(options), b = generate_vehicles(options);
    EXPECT_EQ(a, b);
    options.seed = 43;
    EXPECT_NE(a, generate_vehicles(options));
}

TEST(GeneratedTraffic, MatchesItsCatalogueAndHoldsTheInvariants)
{
    ScratchFolder folder;
    write_text(folder.file("vehicle_classes.conf"), generate_catalogue_text());
    VehicleClasses catalogue(folder.file("vehicle_classes.conf"));
    GenerateOptions options;
    options.vehicles = 20000;
    options.days = 7;
    options.lanes = 2;
    std::vector<VehicleRecord> records = generate_vehicles(options);

    size_t unclassified = 0, unequal_groups = 0, heavy_in_lane_1 = 0, heavy = 0, with_lwh = 0, with_anpr = 0;
    DateTime previous{};
    for (const VehicleRecord& r : records) {
        std::vector<double> w = doubles(get<FloatList>(r, "wim_acws"));
        std::vector<double> d = doubles(get<FloatList>(r, "wim_ads"));
        long long cls = get<long long>(r, "wim_cls");
        ASSERT_EQ(cls, catalogue.match(d));
        ASSERT_EQ(get<IntList>(r, "wim_axgrps"), catalogue.groups(d));
        ASSERT_EQ(get<long long>(r, "wim_naxles"), (long long)w.size());
        ASSERT_EQ(d.size() + 1, w.size());
        ASSERT_EQ(get<Float>(r, "wim_gvw").value, round2(std::accumulate(w.begin(), w.end(), 0.0)));
        const Text& code = get<Text>(r, "wim_axconfig");
        if (cls == catalogue.noclass) {
            ++unclassified;
            EXPECT_FALSE(code);
        } else {
            EXPECT_EQ(code, catalogue.vehicleclass(cls).axle_configuration);
            EXPECT_EQ(get<long long>(r, "wim_cat"), catalogue.vehicleclass(cls).category);
        }
        size_t first = 0;
        for (long long g : catalogue.groups(d)) {
            for (size_t i = first + 1; i < first + size_t(g); ++i)
                if (w[i] != w[first]) {
                    ++unequal_groups;
                    break;
                }
            first += size_t(g);
        }
        DateTime ts = get<DateTime>(r, "wim_ts");
        EXPECT_LT(previous, ts);
        previous = ts;
        if (get<Float>(r, "wim_gvw") > 100) {
            ++heavy;
            heavy_in_lane_1 += get<long long>(r, "wim_lane") == 1;
        }
        with_lwh += r.contains("lwh_id");
        with_anpr += r.contains("anpr_lp");
    }
    // Records that need correction are there, but rare.
    EXPECT_GT(unclassified, 50u);
    EXPECT_LT(unclassified, 1000u);
    EXPECT_GT(unequal_groups, 20u);
    EXPECT_LT(unequal_groups, 1000u);
    EXPECT_GT(heavy_in_lane_1, heavy * 8 / 10);
    EXPECT_GT(with_lwh, 0u);
    EXPECT_GT(with_anpr, 0u);
    EXPECT_EQ(get<DateTime>(records.front(), "wim_ts").day, 6);
    EXPECT_EQ(previous.day, 12);  // seven days from Monday 6 March
}

TEST(GeneratedTraffic, PassageTimesInSlicesAreTheTimesSortedAtOnce)
{
    // 3000 times over three days: a slice of 100 times holds the times of a few minutes; the same
    // draws sorted at once give the same sequence, and the engine moves on by the same draws.
    using traffic::PassageTimes;
    using traffic::Random;
    const long long start_day = days_from_civil(2023, 3, 10), start_ms = start_day * 86400000;
    for (size_t slice : {size_t(1), size_t(100), size_t(2999), size_t(3000)}) {
        Random whole(7), sliced(7);
        PassageTimes a(3000, 3, start_ms, start_day, whole), b(3000, 3, start_ms, start_day, sliced, slice);
        EXPECT_EQ(whole.unit(), sliced.unit());
        std::vector<long long> ta, tb;
        while (auto t = a.next()) ta.push_back(*t);
        while (auto t = b.next()) tb.push_back(*t);
        ASSERT_EQ(ta.size(), 3000u);
        EXPECT_EQ(ta, tb) << "slice of " << slice;
        EXPECT_TRUE(std::is_sorted(ta.begin(), ta.end()));
        EXPECT_EQ(std::adjacent_find(ta.begin(), ta.end()), ta.end());  // each a millisecond after the one before
        EXPECT_GE(ta.front(), start_ms);
        EXPECT_LT(ta.back(), start_ms + 3 * 86400000 + 3000);
    }
}
