#include "TableModel.h"

#include "axis_domains.h"
#include "chart_points.h"
#include "record_time.h"
#include "utilities.h"

namespace {

// Numbers stay numbers and texts stay texts: the scene reads the texts as numbers itself.
QVariant to_variant(const wimdesk::FieldValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) return QString::fromStdString(*text);
    if (const auto* integer = std::get_if<long long>(&value)) return static_cast<qlonglong>(*integer);
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* time = std::get_if<wimdesk::DateTime>(&value))
        return QString::fromStdString(wimdesk::format_record_time(*time));
    return {};
}

QVariantList to_variants(const std::vector<wimdesk::FieldValue>& values)
{
    QVariantList list;
    list.reserve(static_cast<int>(values.size()));
    for (const auto& v : values) list.append(to_variant(v));
    return list;
}

}  // namespace

QVariantList TableModel::getAllDataByKeys(const QString& key_path1, const QString& key_path2, const QString& lane) const
{
    return guarded([&] {
        const auto points =
            wimdesk::chart_points(document(), key_path1.toStdString(), key_path2.toStdString(), lane.toStdString());
        return QVariantList{QVariant(to_variants(points.xs)), QVariant(to_variants(points.ys))};
    });
}

QVariantList TableModel::getAxesDomains() const
{
    return guarded([&] {
        const wimdesk::AxisDomains d = axis_domain_cache.get(document());
        return QVariantList{static_cast<qlonglong>(d.first_time),
                            static_cast<qlonglong>(d.last_time),
                            d.lowest_weight,
                            d.highest_weight,
                            d.lowest_temperature,
                            d.highest_temperature};
    });
}

QVariantList TableModel::getAllUniqueDates() const
{
    return guarded([&] {
        QVariantList result;
        for (const auto& midnight : recording_day_cache.get(document()))
            result.append(QString::fromStdString(wimdesk::format_record_time(midnight)));
        return result;
    });
}
