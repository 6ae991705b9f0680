// The site's health as the Site health tab reads it: read once per document revision and kept, on
// the GUI thread for a small document, off it (siteHealthInBackground) for a large one.
#include <QVariantMap>

#include "TableModel.h"
#include "checks.h"
#include "site_health.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QVariantMap TableModel::siteHealth() const
{
    return guarded([&] {
        const wimdesk::SiteHealth h = document().kept_site_health(check_settings().site);
        auto number = [](const std::optional<double>& x) { return x ? QVariant(*x) : QVariant(); };
        QVariantList days;
        QStringList lanes, dates;
        for (const wimdesk::SiteDay& d : h.days) {
            QVariantMap m;
            m[QStringLiteral("lane")] = qs(d.lane);
            m[QStringLiteral("day")] = qs(d.day);
            m[QStringLiteral("vehicles")] = static_cast<int>(d.vehicles);
            m[QStringLiteral("perHour")] = d.per_hour;
            m[QStringLiteral("unclassified")] = d.unclassified_percent;
            m[QStringLiteral("semis")] = static_cast<int>(d.semis);
            m[QStringLiteral("steering")] = number(d.steering_t);
            m[QStringLiteral("spacing")] = number(d.spacing_m);
            m[QStringLiteral("perHourOut")] = d.per_hour_out;
            m[QStringLiteral("unclassifiedOut")] = d.unclassified_out;
            m[QStringLiteral("steeringOut")] = d.steering_out;
            m[QStringLiteral("spacingOut")] = d.spacing_out;
            days.append(m);
            if (!lanes.contains(qs(d.lane))) lanes << qs(d.lane);
            if (!dates.contains(qs(d.day))) dates << qs(d.day);
        }
        dates.sort();
        auto band = [&](const wimdesk::Band& b) {
            QVariantMap m;
            m[QStringLiteral("low")] = number(b.low);
            m[QStringLiteral("high")] = number(b.high);
            return m;
        };
        QVariantMap result;
        result[QStringLiteral("days")] = days;
        result[QStringLiteral("lanes")] = lanes;
        result[QStringLiteral("dates")] = dates;
        result[QStringLiteral("steering")] = band(h.steering);
        result[QStringLiteral("spacing")] = band(h.spacing);
        result[QStringLiteral("unclassified")] = band(h.unclassified);
        result[QStringLiteral("perHour")] = band(h.per_hour);
        return result;
    });
}

bool TableModel::siteHealthKept() const
{
    return guarded([&] { return document().site_health_kept(check_settings().site); });
}
