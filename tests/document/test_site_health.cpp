// Site health read in parts: the figures of a single pass, kept until the document or the
// settings change, and nothing kept from a cancelled read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "many_vehicles.h"
#include "site_health.h"
#include "task_control.h"
#include "utilities.h"

namespace wimdesk {
namespace {

const std::string DIR = std::string(WIMDESK_FIXTURES) + "/document/";

std::string number(const std::optional<double>& x)
{
    if (!x) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", *x);
    return buf;
}

// Every figure to the last bit, so that a comparison names the day that differs.
std::string text_of(const SiteHealth& h)
{
    std::string out;
    for (const Band* b : {&h.steering, &h.spacing, &h.unclassified, &h.per_hour})
        out += "band " + number(b->low) + " " + number(b->high) + "\n";
    for (long long c : h.semi_classes) out += "semi " + std::to_string(c) + "\n";
    for (const SiteDay& d : h.days)
        out += "[" + d.lane + "] " + d.day + " " + std::to_string(d.vehicles) + " " + number(d.hours) + " " +
               number(d.per_hour) + " " + number(d.unclassified_percent) + " " + std::to_string(d.semis) + " " +
               number(d.steering_t) + " " + number(d.spacing_m) + " " + std::to_string(d.per_hour_out) +
               std::to_string(d.unclassified_out) + std::to_string(d.steering_out) + std::to_string(d.spacing_out) +
               "\n";
    return out;
}

// Three lanes (one written with blanks) over four days; semis with weights whose sums round
// differently in another order; vehicles without a time, unclassified ones.
std::string vehicle(size_t i)
{
    char ts[48];
    std::snprintf(ts, sizeof ts, "2023-03-%02zu-%02zu-%02zu-%02zu-%03zu", 6 + i / 1500, i / 60 % 24, i % 60, i * 7 % 60,
                  i % 1000);
    const std::string time = i % 211 == 0 ? "later" : ts;
    const char* lanes[] = {"1", "2", " 3 "};
    const char* classes[] = {"110", "20", "110", "140", "110"};
    char w1[32], d2[32];
    std::snprintf(w1, sizeof w1, "%.3f", 50.0 + double(i * 7919 % 2000) / 97.0);
    std::snprintf(d2, sizeof d2, "%.2f", 1.2 + double(i % 13) / 16.0);  // over 1.75 m now and then
    return "<wim><ts>" + time + "</ts><lane>" + lanes[i % 3] + "</lane><cls>" + classes[i % 5] +
           "</cls><naxles>5</naxles><axgrps>113</axgrps><gvw>330</gvw><acws><w>" + std::string(w1) +
           "</w><w>90</w><w>60</w><w>60</w><w>60</w></acws><ads><d>3.5</d><d>" + d2 +
           "</d><d>1.3</d><d>1.3</d></ads></wim>";
}

SiteHealthSettings semis_110()
{
    SiteHealthSettings s;
    s.tractor_semi_classes = {110};
    return s;
}

TEST(SiteHealthInParts, AsOnePassOnAnyNumberOfWorkers)
{
    const ManyVehicles many("site_health", 6000, vehicle);
    const SWD doc(many.file(), many.catalogue());
    const SiteHealthSettings settings = semis_110();
    const std::string one = text_of(site_health(doc, settings, nullptr, 1));
    const SiteHealth h = site_health(doc, settings, nullptr, 1);
    ASSERT_EQ(h.days.size(), 12u);  // three lanes on four days
    EXPECT_EQ(h.days.front().lane, "1");
    EXPECT_EQ(h.days.back().lane, "3");
    EXPECT_EQ(h.days.back().day, "2023-03-09");
    ASSERT_TRUE(h.steering.low && h.spacing.low);
    for (size_t workers : {2, 3, 7, 64}) {
        SCOPED_TRACE(workers);
        EXPECT_EQ(text_of(site_health(doc, settings, nullptr, workers)), one);
    }
    EXPECT_EQ(text_of(site_health(doc, settings)), one);

    for (const char* fixture : {"document.swd", "axles.swd", "charts.swd", "rows.swd", "save.swd", "find.swd"}) {
        SCOPED_TRACE(fixture);
        const SWD small(DIR + fixture, DIR + "vehicle_classes.conf");
        const std::string alone = text_of(site_health(small, settings, nullptr, 1));
        for (size_t workers : {2, 4}) EXPECT_EQ(text_of(site_health(small, settings, nullptr, workers)), alone);
    }
}

TEST(SiteHealthInParts, KeptUntilTheDocumentOrTheSettingsChange)
{
    const ManyVehicles many("site_health_kept", 3000, vehicle);
    SWD doc(many.file(), many.catalogue());
    const SiteHealthSettings settings = semis_110();
    SiteHealthCache kept;
    EXPECT_FALSE(kept.fresh(doc, settings));

    // A cancelled read counts what it read.
    TaskControl cancelled;
    cancelled.cancel = true;
    EXPECT_THROW(site_health(doc, settings, &cancelled), Cancelled);
    EXPECT_EQ(cancelled.total.load(), 3000u);

    // What a task read is kept for the revision it read.
    TaskControl control;
    const SiteHealth read = site_health(doc, settings, &control);
    EXPECT_EQ(control.done.load(), 3000u);
    const std::string before = text_of(read);
    kept.keep(doc.revision(), settings, read);
    EXPECT_TRUE(kept.fresh(doc, settings));
    EXPECT_EQ(text_of(kept.get(doc, settings)), before);
    EXPECT_EQ(text_of(kept.read(doc, settings, &cancelled)), before);  // no walk to stop

    SiteHealthSettings wider = settings;
    wider.band_percent = 10;
    EXPECT_FALSE(kept.fresh(doc, wider));
    EXPECT_NE(text_of(kept.get(doc, wider)), before);
    EXPECT_FALSE(kept.fresh(doc, settings));  // one set of settings is kept
    EXPECT_EQ(text_of(kept.get(doc, settings)), before);

    // A correction of a semi's steering axle: read again, as a fresh read gives it.
    doc.edit_text(2, "wim/acws/w[1]", "120");
    EXPECT_FALSE(kept.fresh(doc, settings));
    EXPECT_THROW(kept.read(doc, settings, &cancelled), Cancelled);
    const std::string after = text_of(kept.get(doc, settings));
    EXPECT_NE(after, before);
    EXPECT_EQ(after, text_of(site_health(doc, settings, nullptr, 1)));

    // Another document is never answered from what was kept of this one.
    const SWD other(many.file(), many.catalogue());
    EXPECT_FALSE(kept.fresh(other, settings));
}

}  // namespace
}  // namespace wimdesk
