// Chart data over the whole document: points, axis ranges and recording days.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "axis_domains.h"
#include "chart_cache.h"
#include "chart_grid.h"
#include "chart_points.h"
#include "error.h"
#include "many_vehicles.h"
#include "number_text.h"
#include "recording_days.h"
#include "task_control.h"
#include "utilities.h"

namespace wimdesk {

void PrintTo(const FieldValue& v, std::ostream* os) { *os << v.index() << "(" << to_text(v) << ")"; }

namespace {

const std::string DIR = std::string(WIMDESK_FIXTURES) + "/document/";

using Values = std::vector<FieldValue>;

long long ms(const char* text) { return milliseconds_since_epoch(*parse_record_time(text)); }

// charts.swd, by vehicle index:
//   ts                       lane  gvw (t)  groups  T
// 0 2021-05-03-10-00-00-000  1     5        1, 2    -270
// 1 2021-05-04-23-59-59-999  2     24.46    1, 1    -4.5
// 2 2021-05-03-08-00-00-000  1     2        2       7.2
// 3 yesterday                1     50.97    1       30
// 4 2021-05-05-12-00-00-000  01    10       1       -
const long long MS0 = ms("2021-05-03-10-00-00-000"), MS1 = ms("2021-05-04-23-59-59-999"),
                MS2 = ms("2021-05-03-08-00-00-000"), MS4 = ms("2021-05-05-12-00-00-000");

class Charts : public testing::Test {
protected:
    SWD doc{DIR + "charts.swd", DIR + "vehicle_classes.conf"};
};

TEST(ChartKeys, AllDigitsNameAGroupSize)
{
    for (const char* key : {"2", "12", "0", "99999999999"}) EXPECT_TRUE(names_group_size(key)) << key;
    for (const char* key : {"", "wim/gvw", "-2", "+2", " 2", "2 ", "2.0", "w[2]"})
        EXPECT_FALSE(names_group_size(key)) << key;
}

TEST_F(Charts, PointsOfTwoTagPathsByLane)
{
    const auto t = [](double tonnes) { return FieldValue(number_text(tonnes)); };
    struct Case {
        const char* lane;
        Values xs, ys;
    };
    const Case cases[] = {
        // A vehicle without a readable time gives no point.
        {EVERY_LANE, {MS0, MS1, MS2, MS4}, {t(49.05 / 9.81), t(240 / 9.81), t(19.62 / 9.81), t(98.1 / 9.81)}},
        {"1", {MS0, MS2}, {t(49.05 / 9.81), t(19.62 / 9.81)}},  // 1 is not 01
        {"01", {MS4}, {t(98.1 / 9.81)}},
        {"all", {}, {}},  // only the exact word takes every lane
        {"7", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lane);
        const ChartSeries points = chart_points(doc, "wim/ts", "wim/gvw", c.lane);
        EXPECT_EQ(points.xs, c.xs);
        EXPECT_EQ(points.ys, c.ys);
    }
    // The view does not matter.
    doc.filter_by_column({{"wim/lane", {std::string("2"), std::nullopt}}}, -1, false);
    EXPECT_EQ(chart_points(doc, "wim/ts", "wim/gvw", EVERY_LANE).xs, cases[0].xs);
}

TEST_F(Charts, PointsOfAxleGroupsOfOneSize)
{
    ChartSeries points = chart_points(doc, "wim/ts", "2", EVERY_LANE);
    EXPECT_EQ(points.xs, (Values{MS0, MS2}));
    ASSERT_EQ(points.ys.size(), 2u);
    EXPECT_DOUBLE_EQ(std::get<double>(points.ys[0]), 19.62 / 9.81 + 19.62 / 9.81);
    EXPECT_DOUBLE_EQ(std::get<double>(points.ys[1]), 9.81 / 9.81 + 9.81 / 9.81);

    // One point per group: vehicle 1 has two; a lane is text and needs no conversion.
    points = chart_points(doc, "wim/lane", "1", "2");
    EXPECT_EQ(points.xs, (Values{std::string("2"), std::string("2")}));

    for (const char* size : {"3", "0", "99999999999"}) {
        SCOPED_TRACE(size);
        points = chart_points(doc, "wim/ts", size, EVERY_LANE);
        EXPECT_TRUE(points.xs.empty());
        EXPECT_TRUE(points.ys.empty());
    }
}

TEST_F(Charts, AxisDomains)
{
    // Only vehicles 0 to 2 have all three values; -270 is a failed sensor, not the coldest.
    const AxisDomains d = axis_domains(doc);
    EXPECT_EQ(d.first_time, MS2);
    EXPECT_EQ(d.last_time, MS1);
    EXPECT_EQ(d.lowest_weight, 0.0);
    EXPECT_EQ(d.highest_weight, 25.0 + WEIGHT_HEADROOM);  // 24.46 t rounded up
    EXPECT_EQ(d.lowest_temperature, -5.0);
    EXPECT_EQ(d.highest_temperature, 8.0);
}

TEST_F(Charts, KeptAxisDomainsFollowEdits)
{
    AxisDomainCache kept;
    EXPECT_EQ(kept.get(doc).highest_weight, 25.0 + WEIGHT_HEADROOM);
    EXPECT_EQ(kept.get(doc).first_time, MS2);
    doc.edit_text(1, "wim/gvw", "392.4");  // 40 t
    EXPECT_EQ(kept.get(doc).highest_weight, 40.0 + WEIGHT_HEADROOM);
    EXPECT_EQ(kept.get(doc).highest_weight, axis_domains(doc).highest_weight);
}

// The chart's read runs the walk beside its own: its Cancel must stop both; what a task read is
// kept for the revision it read, and answers only while the document stays at it.
TEST_F(Charts, ACancelledAxisWalkStopsAndATaskKeepsWhatItRead)
{
    TaskControl control;
    control.cancel = true;
    EXPECT_THROW(axis_domains(doc, &control), Cancelled);
    AxisDomains read;
    read.first_time = 7;
    AxisDomainCache kept;
    EXPECT_THROW(kept.read(doc, &control), Cancelled);
    kept.keep(doc.revision(), read);
    EXPECT_EQ(kept.read(doc, &control).first_time, 7);  // no walk to stop
    EXPECT_EQ(kept.get(doc).first_time, 7);
    doc.edit_text(1, "wim/gvw", "392.4");
    EXPECT_THROW(kept.read(doc, &control), Cancelled);
    EXPECT_EQ(kept.get(doc).first_time, MS2);
}

// A grid is read once per revision and request, a task's read keeps nothing until it is kept,
// and nothing kept answers for another revision or another document.
TEST_F(Charts, TheChartCacheKeepsForTheRevisionItRead)
{
    const double own = std::nan("");
    const ChartRequest request{"wim/ts", "wim/gvw", std::nullopt, own, own, own, own, 3, 2};
    ChartRequest lane_1 = request;
    lane_1.lane = "1";
    ChartCache cache;
    EXPECT_FALSE(cache.points_kept(doc, "wim/ts", "wim/gvw"));

    TaskControl cancelled;
    cancelled.cancel = true;
    EXPECT_THROW(cache.read(doc, request, &cancelled), Cancelled);
    const ChartData read = cache.read(doc, request);
    EXPECT_FALSE(cache.points_kept(doc, "wim/ts", "wim/gvw"));
    EXPECT_EQ(read.grid->counts, chart_grid(doc, request).counts);

    cache.keep(read);
    EXPECT_TRUE(cache.points_kept(doc, "wim/ts", "wim/gvw"));
    EXPECT_EQ(cache.grid(doc, request), read.grid);  // kept, not binned again
    // Another lane is binned from the kept points: nothing to cancel.
    EXPECT_EQ(cache.read(doc, lane_1, &cancelled).grid->counts, chart_grid(doc, lane_1).counts);
    EXPECT_THROW(cache.grid(doc, {"wim/ts", "wim/gvw", std::nullopt, own, own, own, own, 0, 2}), Error);

    const SWD other(DIR + "charts.swd", DIR + "vehicle_classes.conf");
    EXPECT_FALSE(cache.points_kept(other, "wim/ts", "wim/gvw"));
    doc.edit_text(1, "wim/gvw", "392.4");
    EXPECT_FALSE(cache.points_kept(doc, "wim/ts", "wim/gvw"));
    const auto after = cache.grid(doc, request);
    EXPECT_NE(after, read.grid);
    EXPECT_EQ(after->counts, chart_grid(doc, request).counts);
    EXPECT_DOUBLE_EQ(after->y_max, 40.0);  // the edited weight
}

TEST(AxisDomainsOf, NeedARealTemperature)
{
    const SWD cold(DIR + "cold.swd", DIR + "vehicle_classes.conf");
    EXPECT_THROW(axis_domains(cold), Error);
    const SWD rows(DIR + "rows.swd", DIR + "vehicle_classes.conf");  // no temperatures at all
    EXPECT_THROW(axis_domains(rows), Error);
}

TEST_F(Charts, RecordingDaysAreMidnightsOnceEachInOrder)
{
    EXPECT_EQ(recording_days(doc),
              (std::vector<DateTime>{{2021, 5, 3, 0, 0, 0, 0}, {2021, 5, 4, 0, 0, 0, 0}, {2021, 5, 5, 0, 0, 0, 0}}));
    const SWD cold(DIR + "cold.swd", DIR + "vehicle_classes.conf");
    EXPECT_EQ(recording_days(cold), (std::vector<DateTime>{{2021, 1, 10, 0, 0, 0, 0}}));
}

// A document large enough to be read in parts: each extreme lies in another part (the earliest
// time and the coldest real temperature at the end, the heaviest in the middle, failed sensors
// and unreadable times here and there), and the parts agree with one walk over the vehicles.
TEST(WholeDocumentReads, PartsAgreeWithOneWalk)
{
    const size_t count = 50'000;
    const ManyVehicles many("charts", count, [&](size_t i) {
        char ts[48];
        std::snprintf(ts, sizeof ts, "2021-05-%02zu-%02zu-%02zu-%02zu-000", 3 + i / 43200, i / 1800 % 24, i / 30 % 60,
                      i * 2 % 60);  // two seconds apart: two days
        const bool last = i + 1 == count;
        const std::string time = last ? "2021-04-30-23-00-00-000" : i % 997 == 0 ? "soon" : ts;
        const std::string gvw = i == count / 2 ? "900" : std::to_string(100 + i % 300);
        const std::string t = last ? "-31.5" : i % 13 == 0 ? "-270" : std::to_string(-20.0 + double(i % 400) / 10);
        return "<wim><ts>" + time + "</ts><lane>1</lane><naxles>2</naxles><axgrps>11</axgrps><gvw>" + gvw +
               "</gvw><acws><w>50</w><w>50</w></acws><T>" + t + "</T></wim>";
    });
    const SWD doc(many.file(), many.catalogue());

    // One walk, as the chart once read them.
    const auto entries =
        doc.get_all_text({{"wim/ts", CONVERTED}, {"wim/gvw", OBJECTIFIED | CONVERTED}, {"wim/T", OBJECTIFIED}});
    long long first = 0, last = 0;
    double heaviest = 0, warmest = -1e9, coldest = 1e9;
    for (size_t k = 0; k < entries.size(); ++k) {
        const long long time = std::get<long long>(entries[k][0]);
        first = k ? std::min(first, time) : time;
        last = k ? std::max(last, time) : time;
        heaviest = std::max(heaviest, std::get<double>(entries[k][1]));
        const double t = std::get<double>(entries[k][2]);
        warmest = std::max(warmest, t);
        if (t > LOWEST_REAL_TEMPERATURE) coldest = std::min(coldest, t);
    }
    const AxisDomains d = axis_domains(doc);
    EXPECT_EQ(d.first_time, first);
    EXPECT_EQ(d.first_time, ms("2021-04-30-23-00-00-000"));
    EXPECT_EQ(d.last_time, last);
    EXPECT_EQ(d.highest_weight, std::ceil(heaviest) + WEIGHT_HEADROOM);
    EXPECT_EQ(d.lowest_temperature, std::floor(coldest));
    EXPECT_EQ(d.lowest_temperature, -32.0);
    EXPECT_EQ(d.highest_temperature, std::ceil(warmest));

    std::set<std::tuple<int, int, int>> walked;
    for (const auto& entry : doc.get_all_text({{"wim/ts", OBJECTIFIED}})) {
        const auto& t = std::get<DateTime>(entry[0]);
        walked.emplace(t.year, t.month, t.day);
    }
    std::vector<DateTime> midnights;
    for (const auto& [year, month, day] : walked) midnights.push_back({year, month, day, 0, 0, 0, 0});
    EXPECT_EQ(recording_days(doc), midnights);
    EXPECT_EQ(midnights.size(), 3u);
}

double number(const FieldValue& v)
{
    if (const auto* integer = std::get_if<long long>(&v)) return double(*integer);
    if (const auto* text = std::get_if<std::string>(&v)) return parse_number(*text).value();
    return std::get<double>(v);
}

// Binning in parts gives what one walk over the points gives: each cell's count, and as its
// vehicle the first one of the document in it, also where a cell's vehicles all lie in a later
// part or are spread over several.
TEST(WholeDocumentReads, BinningInPartsAgreesWithOneWalk)
{
    const size_t count = 60'000;
    // speed rises along the file; the weight repeats every 1000 vehicles; lane 2 only at the end
    auto lane = [&](size_t i) { return i + 100 >= count ? 2 : 1; };
    const ManyVehicles many("grids", count, [&](size_t i) {
        return "<wim><lane>" + std::to_string(lane(i)) + "</lane><naxles>2</naxles><axgrps>11</axgrps><v>" +
               std::to_string(double(i) / 100) + "</v><gvw>" + std::to_string(i % 1000) +
               "</gvw><acws><w>50</w><w>50</w></acws></wim>";
    });
    const SWD doc(many.file(), many.catalogue());
    const auto read = chart_points(doc, "wim/v", "wim/gvw", "All");
    ASSERT_EQ(read.xs.size(), count);
    struct Case {
        std::optional<std::string> lane;
        double x_min, x_max;
        int columns, rows;
    };
    const double own = std::nan("");
    for (const Case& c : {Case{std::nullopt, own, own, 1, 1}, Case{std::nullopt, own, own, 7, 5},
                          Case{std::nullopt, 1600, 2100, 3, 4}, Case{std::string("2"), own, own, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << (c.lane ? *c.lane : "every lane") << " " << c.columns << "x" << c.rows);
        // the values as the chart reads them (converted), one per vehicle in document order
        auto speed = [&](size_t i) { return number(read.xs[i]); };
        auto weight = [&](size_t i) { return number(read.ys[i]); };
        const ChartGrid grid =
            chart_grid(doc, {"wim/v", "wim/gvw", c.lane, c.x_min, c.x_max, own, own, c.columns, c.rows});
        // one walk, in document order
        double lo = 1e300, hi = -1e300, low = 1e300, high = -1e300;
        for (size_t i = 0; i < count; ++i)
            if (!c.lane || std::to_string(lane(i)) == *c.lane) {
                lo = std::min(lo, speed(i)), hi = std::max(hi, speed(i));
                low = std::min(low, weight(i)), high = std::max(high, weight(i));
            }
        if (!std::isnan(c.x_min)) lo = c.x_min, hi = c.x_max;
        EXPECT_EQ(grid.x_min, lo);
        EXPECT_EQ(grid.y_max, high);
        std::vector<std::int64_t> counts(size_t(c.columns * c.rows), 0);
        std::vector<std::uint64_t> first(counts.size(), 0);
        std::uint64_t total = 0;
        for (size_t i = 0; i < count; ++i) {
            const double x = speed(i), y = weight(i);
            if ((c.lane && std::to_string(lane(i)) != *c.lane) || x < lo || x > hi) continue;
            const auto col =
                std::min<long long>(c.columns - 1, (long long)std::floor((x - lo) / (hi - lo) * c.columns));
            const auto row = std::min<long long>(c.rows - 1, (long long)std::floor((y - low) / (high - low) * c.rows));
            const size_t cell = size_t(row * c.columns + col);
            if (counts[cell]++ == 0) first[cell] = SWD::id_of(doc.vehicles[i]);
            ++total;
        }
        EXPECT_EQ(grid.counts, counts);
        EXPECT_EQ(grid.vehicles, first);
        EXPECT_EQ(grid.total, total);
    }
}

}  // namespace
}  // namespace wimdesk
