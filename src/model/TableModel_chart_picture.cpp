// A large chart's marks as one picture the image provider paints off the GUI thread.
#include <QColor>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <string>

#include "TableModel.h"
#include "chart_picture.h"
#include "utilities.h"

namespace {

// An asynchronous image may ask for a picture after the next is made: a few are kept.
constexpr size_t KEPT_PICTURES = 4;
constexpr auto PICTURE_PREFIX = "chart/";

double number(const QVariantMap& request, const char* name)
{
    const QVariant value = request.value(QLatin1String(name));
    bool ok = false;
    const double n = value.toDouble(&ok);
    return ok ? n : std::nan("");
}

QColor color_of(const QVariant& value)
{
    QColor color(value.toString());
    if (!color.isValid()) throw wimdesk::Error("Not a colour: " + value.toString().toStdString());
    return color;
}

}  // namespace

struct TableModel::ChartPictures {
    std::mutex mutex;
    std::uint64_t made = 0;
    std::deque<std::pair<std::uint64_t, std::shared_ptr<const ChartPicture>>> kept;
};

std::shared_ptr<TableModel::ChartPictures> TableModel::new_chart_pictures()
{
    return std::make_shared<ChartPictures>();
}

QVariantMap TableModel::chartPicture(const QVariantMap& request)
{
    return guarded([&] {
        const QString x = request.value(QStringLiteral("keyX")).toString();
        const QString y = request.value(QStringLiteral("keyY")).toString();
        const double x_min = number(request, "xMin"), x_max = number(request, "xMax");
        const double y_min = number(request, "yMin"), y_max = number(request, "yMax");
        const int columns = request.value(QStringLiteral("columns")).toInt();
        const int rows = request.value(QStringLiteral("rows")).toInt();
        auto grid_of = [&](const QString& lane) {
            return chart_cache.grid(document(), chart_request(x, y, lane, x_min, x_max, y_min, y_max, columns, rows));
        };
        const QVariantList lanes = request.value(QStringLiteral("lanes")).toList();
        const QVariantList colors = request.value(QStringLiteral("colors")).toList();
        if (colors.size() != lanes.size()) throw wimdesk::Error("A chart picture needs one colour per lane");

        auto picture = std::make_shared<ChartPicture>();
        const double size = number(request, "markSize");
        if (size > 0) picture->mark_size = size;
        QVariantList marks, points;
        for (int i = 0; i < lanes.size(); ++i) {
            auto grid = grid_of(lanes[i].toString());
            marks.append(static_cast<qlonglong>(
                std::count_if(grid->counts.begin(), grid->counts.end(), [](auto n) { return n > 0; })));
            points.append(static_cast<qlonglong>(grid->total));
            picture->marks.push_back({std::move(grid), color_of(colors[i])});
        }
        if (request.contains(QStringLiteral("shadeLane"))) {
            picture->shade = grid_of(request.value(QStringLiteral("shadeLane")).toString());
            picture->shade_color = color_of(request.value(QStringLiteral("shadeColor")));
        }

        std::lock_guard<std::mutex> lock(pictures->mutex);
        const std::uint64_t id = ++pictures->made;
        pictures->kept.emplace_back(id, std::move(picture));
        if (pictures->kept.size() > KEPT_PICTURES) pictures->kept.pop_front();
        return QVariantMap{{"source", QStringLiteral("image://ModelImageProvider/%1%2").arg(PICTURE_PREFIX).arg(id)},
                           {"marks", marks},
                           {"points", points}};
    });
}

std::shared_ptr<const ChartPicture> TableModel::chart_picture(const QString& id) const
{
    if (!id.startsWith(QLatin1String(PICTURE_PREFIX))) return nullptr;
    bool ok = false;
    const std::uint64_t n = id.mid(int(std::char_traits<char>::length(PICTURE_PREFIX))).toULongLong(&ok, 10);
    if (!ok) return nullptr;
    std::lock_guard<std::mutex> lock(pictures->mutex);
    for (const auto& [made, picture] : pictures->kept)
        if (made == n) return picture;
    return nullptr;
}
