#include "TableModel.h"

#include <QChar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <tuple>

#include "error.h"
#include "number_text.h"
#include "record_time.h"
#include "utilities.h"

namespace {

using wimdesk::CONVERTED;
using wimdesk::OBJECTIFIED;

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

bool all_decimal_digits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

double as_real(const wimdesk::FieldValue& value)
{
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* integer = std::get_if<long long>(&value)) return static_cast<double>(*integer);
    throw wimdesk::Error("Not a number");
}

}  // namespace

QVariantList TableModel::getAllDataByKeys(const QString& key_path1, const QString& key_path2, const QString& lane) const
{
    return guarded([&] {
        const wimdesk::SWD& doc = document();
        std::optional<std::string> chosen_lane;
        if (lane != QLatin1String("All")) chosen_lane = lane.toStdString();

        QVariantList xs, ys;
        if (all_decimal_digits(key_path2)) {
            // A size no vehicle can have: no group matches.
            const auto size = wimdesk::parse_integer(key_path2.toStdString());
            if (size && *size <= INT_MAX) {
                for (const auto& [x, weight] :
                     doc.get_tag_nsize_acws(key_path1.toStdString(), static_cast<int>(*size), chosen_lane)) {
                    xs.append(to_variant(x));
                    ys.append(weight);
                }
            }
        } else {
            const auto entries = doc.get_all_text(
                {{key_path1.toStdString(), CONVERTED}, {key_path2.toStdString(), CONVERTED}}, chosen_lane);
            for (const auto& entry : entries) {
                xs.append(to_variant(entry.at(0)));
                ys.append(to_variant(entry.at(1)));
            }
        }
        return QVariantList{QVariant(xs), QVariant(ys)};
    });
}

QVariantList TableModel::getAxesDomains() const
{
    return guarded([&] {
        const auto entries = document().get_all_text(
            {{"wim/ts", CONVERTED}, {"wim/gvw", OBJECTIFIED | CONVERTED}, {"wim/T", OBJECTIFIED}});
        if (entries.empty()) throw wimdesk::Error("No vehicle has a time, a gross weight and a temperature");

        // Temperatures of -270 and below are sensor failures: they don't set the lower end.
        constexpr double LOWEST_REAL_TEMPERATURE = -270;
        std::vector<long long> times;
        std::vector<double> weights, temperatures;
        for (const auto& entry : entries) {
            times.push_back(std::get<long long>(entry.at(0)));
            weights.push_back(as_real(entry.at(1)));
            temperatures.push_back(as_real(entry.at(2)));
        }
        std::sort(times.begin(), times.end());
        const double heaviest = *std::max_element(weights.begin(), weights.end());
        const double warmest = *std::max_element(temperatures.begin(), temperatures.end());
        std::optional<double> coldest;
        for (double t : temperatures)
            if (t > LOWEST_REAL_TEMPERATURE && (!coldest || t < *coldest)) coldest = t;
        if (!coldest) throw wimdesk::Error("No temperature above -270");

        return QVariantList{static_cast<qlonglong>(times.front()),
                            static_cast<qlonglong>(times.back()),
                            0.0,
                            std::ceil(heaviest) + 10,
                            std::floor(*coldest),
                            std::ceil(warmest)};
    });
}

QVariantList TableModel::getAllUniqueDates() const
{
    return guarded([&] {
        std::set<std::tuple<int, int, int>> days;
        for (const auto& entry : document().get_all_text({{"wim/ts", OBJECTIFIED}})) {
            const auto& time = std::get<wimdesk::DateTime>(entry.at(0));
            days.emplace(time.year, time.month, time.day);
        }
        QVariantList result;
        for (const auto& [year, month, day] : days) {
            wimdesk::DateTime midnight;
            midnight.year = year;
            midnight.month = month;
            midnight.day = day;
            result.append(QString::fromStdString(wimdesk::format_record_time(midnight)));
        }
        return result;
    });
}
