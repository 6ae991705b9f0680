#include "ModelHealth.h"

#include <QStringList>

#include "TableModel.h"
#include "chart_scale.h"
#include "checks.h"
#include "site_health.h"
#include "utilities.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QVariant number(const std::optional<double>& x) { return x ? QVariant(*x) : QVariant(); }

QVariant noon(const std::string& day)
{
    const auto ms = wimdesk::noon_of_day(day);
    return ms ? QVariant(*ms) : QVariant();
}

QVariantMap day_map(const wimdesk::SiteDay& d)
{
    return QVariantMap{{QStringLiteral("lane"), qs(d.lane)},
                       {QStringLiteral("day"), qs(d.day)},
                       {QStringLiteral("noon"), noon(d.day)},
                       {QStringLiteral("vehicles"), static_cast<int>(d.vehicles)},
                       {QStringLiteral("perHour"), d.per_hour},
                       {QStringLiteral("unclassified"), d.unclassified_percent},
                       {QStringLiteral("semis"), static_cast<int>(d.semis)},
                       {QStringLiteral("steering"), number(d.steering_t)},
                       {QStringLiteral("spacing"), number(d.spacing_m)},
                       {QStringLiteral("perHourOut"), d.per_hour_out},
                       {QStringLiteral("unclassifiedOut"), d.unclassified_out},
                       {QStringLiteral("steeringOut"), d.steering_out},
                       {QStringLiteral("spacingOut"), d.spacing_out}};
}

QVariantMap band_map(const wimdesk::Band& b)
{
    return QVariantMap{{QStringLiteral("low"), number(b.low)}, {QStringLiteral("high"), number(b.high)}};
}

}  // namespace

ModelHealth::ModelHealth(TableModel& model) : QObject(&model), model(model) {}

QVariantMap ModelHealth::siteHealth() const
{
    return model.guarded([&] {
        const wimdesk::SiteHealth h = model.site_health_cache.get(model.document(), model.checks().settings().site);
        QVariantList days;
        QStringList lanes, dates;
        for (const wimdesk::SiteDay& d : h.days) {
            days.append(day_map(d));
            if (!lanes.contains(qs(d.lane))) lanes << qs(d.lane);
            if (!dates.contains(qs(d.day))) dates << qs(d.day);
        }
        dates.sort();
        QVariantMap result{{QStringLiteral("days"), days},
                           {QStringLiteral("lanes"), lanes},
                           {QStringLiteral("dates"), dates},
                           {QStringLiteral("steering"), band_map(h.steering)},
                           {QStringLiteral("spacing"), band_map(h.spacing)},
                           {QStringLiteral("unclassified"), band_map(h.unclassified)},
                           {QStringLiteral("perHour"), band_map(h.per_hour)}};
        if (!dates.isEmpty()) {
            const auto first = wimdesk::noon_of_day(dates.first().toStdString());
            const auto last = wimdesk::noon_of_day(dates.last().toStdString());
            if (first && last) {
                const wimdesk::AxisRange range = wimdesk::days_range(*first, *last);
                result[QStringLiteral("dayRange")] =
                    QVariantMap{{QStringLiteral("min"), range.min}, {QStringLiteral("max"), range.max}};
            }
        }
        return result;
    });
}

bool ModelHealth::siteHealthKept() const
{
    return model.guarded([&] { return model.site_health_cache.fresh(model.document(), model.checks().settings().site); });
}

QVariantMap ModelHealth::figureRange(const QVariantList& values) const
{
    std::vector<double> numbers;
    numbers.reserve(static_cast<size_t>(values.size()));
    for (const QVariant& v : values)
        if (v.isValid() && !v.isNull() && v.canConvert<double>()) numbers.push_back(v.toDouble());
    const wimdesk::AxisRange range = wimdesk::figure_range(numbers);
    return QVariantMap{{QStringLiteral("min"), range.min}, {QStringLiteral("max"), range.max}};
}

int ModelHealth::labelDecimals(double step) const { return wimdesk::label_decimals(step); }
