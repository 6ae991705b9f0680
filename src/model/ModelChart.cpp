#include "ModelChart.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <string>

#include "TableModel.h"
#include "chart_picture.h"
#include "chart_points.h"
#include "chart_scale.h"
#include "field_value.h"
#include "number_text.h"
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

// A number of the scene, or the number a text of the document holds; NaN for neither.
double number_of(const QVariant& value)
{
    if (value.type() == QVariant::String) return wimdesk::parse_number(value.toString().toStdString()).value_or(NAN);
    bool ok = false;
    const double n = value.toDouble(&ok);
    return ok ? n : NAN;
}

std::vector<double> numbers_of(const QVariantList& values)
{
    std::vector<double> numbers;
    numbers.reserve(static_cast<size_t>(values.size()));
    for (const QVariant& v : values) numbers.push_back(number_of(v));
    return numbers;
}

wimdesk::PlotRange plot_range(const QVariantMap& range)
{
    return {number(range, "xMin"), number(range, "xMax"), number(range, "yMin"), number(range, "yMax")};
}

QColor color_of(const QVariant& value)
{
    QColor color(value.toString());
    if (!color.isValid()) throw wimdesk::Error("Not a colour: " + value.toString().toStdString());
    return color;
}

QVariantMap range_map(const wimdesk::AxisRange& range)
{
    return QVariantMap{{QStringLiteral("min"), range.min}, {QStringLiteral("max"), range.max}};
}

QVariantMap grid_map(const wimdesk::ChartGrid& grid)
{
    QVariantList counts, vehicles;
    counts.reserve(static_cast<int>(grid.counts.size()));
    vehicles.reserve(static_cast<int>(grid.vehicles.size()));
    for (auto c : grid.counts) counts.append(static_cast<qlonglong>(c));
    for (auto v : grid.vehicles) vehicles.append(static_cast<double>(v));
    return QVariantMap{{"xMin", grid.x_min}, {"xMax", grid.x_max},      {"yMin", grid.y_min},
                       {"yMax", grid.y_max}, {"columns", grid.columns}, {"rows", grid.rows},
                       {"counts", counts},   {"vehicles", vehicles},    {"total", static_cast<qlonglong>(grid.total)}};
}

}  // namespace

struct ModelChart::Pictures {
    std::mutex mutex;
    std::uint64_t made = 0;
    std::deque<std::pair<std::uint64_t, std::shared_ptr<const ChartPicture>>> kept;
};

ModelChart::ModelChart(TableModel& model) : QObject(&model), model(model), pictures(std::make_shared<Pictures>()) {}

ModelChart::~ModelChart() = default;

wimdesk::ChartRequest ModelChart::chart_request(const QString& keyX, const QString& keyY, const QString& lane,
                                                double xMin, double xMax, double yMin, double yMax, int columns,
                                                int rows)
{
    wimdesk::ChartRequest request{
        keyX.toStdString(), keyY.toStdString(), std::nullopt, xMin, xMax, yMin, yMax, columns, rows};
    if (lane != QLatin1String(wimdesk::EVERY_LANE)) request.lane = lane.toStdString();
    return request;
}

QVariantMap ModelChart::chartGrid(const QString& keyX, const QString& keyY, const QString& lane, double xMin,
                                  double xMax, double yMin, double yMax, int columns, int rows) const
{
    return model.guarded([&] {
        const auto request = chart_request(keyX, keyY, lane, xMin, xMax, yMin, yMax, columns, rows);
        return grid_map(*model.chart_cache.grid(model.document(), request));
    });
}

bool ModelChart::chartDataKept(const QString& keyX, const QString& keyY) const
{
    if (!model.dataLoaded()) return false;
    return model.chart_cache.points_kept(model.document(), keyX.toStdString(), keyY.toStdString());
}

QVariantMap ModelChart::chartPicture(const QVariantMap& request)
{
    return model.guarded([&] {
        const QString x = request.value(QStringLiteral("keyX")).toString();
        const QString y = request.value(QStringLiteral("keyY")).toString();
        const double x_min = number(request, "xMin"), x_max = number(request, "xMax");
        const double y_min = number(request, "yMin"), y_max = number(request, "yMax");
        const int columns = request.value(QStringLiteral("columns")).toInt();
        const int rows = request.value(QStringLiteral("rows")).toInt();
        auto grid_of = [&](const QString& lane) {
            return model.chart_cache.grid(model.document(), 
                chart_request(x, y, lane, x_min, x_max, y_min, y_max, columns, rows));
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

std::shared_ptr<const ChartPicture> ModelChart::chart_picture(const QString& id) const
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

QVariantMap ModelChart::axisRange(const QString& kind, const QVariantList& values) const
{
    // the document's own extent (read once per revision: a walk of the tree), so every zoom out
    // ends where the data does
    static const QStringList KINDS{QStringLiteral("time"), QStringLiteral("gvw"), QStringLiteral("temperature")};
    const int which = KINDS.indexOf(kind);
    const QVariantList domains = which >= 0 && model.dataLoaded() ? model.getAxesDomains() : QVariantList();
    if (domains.size() == 2 * KINDS.size()) {
        const double low = domains[2 * which].toDouble(), high = domains[2 * which + 1].toDouble();
        return range_map(which == 0 ? wimdesk::time_range(low, high) : wimdesk::AxisRange{low, high});
    }
    return range_map(wimdesk::padded_range(numbers_of(values)));
}

QStringList ModelChart::laneNames(bool binned) const
{
    if (!model.dataLoaded()) return {};
    return model.guarded([&] {
        const QString lane = QStringLiteral("wim/lane"), time = QStringLiteral("wim/ts"), every = wimdesk::EVERY_LANE;
        const wimdesk::SWD& doc = model.document();
        std::vector<std::string> names;
        std::optional<wimdesk::LaneCells> cells;
        if (binned) {
            const auto extent = model.chart_cache.grid(doc, chart_request(lane, time, every, NAN, NAN, NAN, NAN, 1, 1));
            cells = wimdesk::lane_cells(extent->x_min, extent->x_max);
        }
        if (cells) {
            const auto grid = model.chart_cache.grid(doc, 
                chart_request(lane, time, every, cells->low, cells->high, NAN, NAN, cells->count, 1));
            names = wimdesk::lane_names(*grid, *cells);
        } else {
            const wimdesk::ChartSeries points =
                wimdesk::chart_points(doc, lane.toStdString(), time.toStdString(), wimdesk::EVERY_LANE);
            names.reserve(points.xs.size());
            for (const wimdesk::FieldValue& v : points.xs) names.push_back(wimdesk::to_text(v));
            names = wimdesk::distinct_sorted(std::move(names));
        }
        QStringList list;
        for (const std::string& name : names) list << QString::fromStdString(name);
        return list;
    });
}

double ModelChart::tickStep(double span) const { return wimdesk::tick_step(span); }

QVariantMap ModelChart::cellAt(const QVariantMap& request, double x, double y, double width, double height) const
{
    if (!model.dataLoaded()) return {};
    return model.guarded([&] {
        const auto grid = model.chart_cache.grid(model.document(), chart_request(
            request.value(QStringLiteral("keyX")).toString(), request.value(QStringLiteral("keyY")).toString(),
            request.value(QStringLiteral("lane")).toString(), number(request, "xMin"), number(request, "xMax"),
            number(request, "yMin"), number(request, "yMax"), request.value(QStringLiteral("columns")).toInt(),
            request.value(QStringLiteral("rows")).toInt()));
        const auto cell = wimdesk::nearest_filled_cell(*grid, x, y, width, height);
        if (!cell) return QVariantMap();
        const wimdesk::ChartPoint middle = wimdesk::cell_middle(*grid, *cell);
        return QVariantMap{{QStringLiteral("column"), cell->column},
                           {QStringLiteral("row"), cell->row},
                           {QStringLiteral("count"), static_cast<qlonglong>(grid->counts[cell->index])},
                           {QStringLiteral("vehicle"), static_cast<double>(grid->vehicles[cell->index])},
                           {QStringLiteral("x"), middle.x},
                           {QStringLiteral("y"), middle.y}};
    });
}

QVariantList ModelChart::distinctCells(const QVariantList& xs, const QVariantList& ys, const QVariantMap& range,
                                       int columns, int rows) const
{
    QVariantList kept;
    for (std::size_t i : wimdesk::distinct_cells(numbers_of(xs), numbers_of(ys), plot_range(range), columns, rows))
        kept.append(static_cast<int>(i));
    return kept;
}

QVariantMap ModelChart::nearestMark(const QVariantList& sets, const QVariantMap& range, double x, double y,
                                    double width, double height, double reach) const
{
    std::vector<wimdesk::MarkSet> marks;
    for (const QVariant& entry : sets) {
        const QVariantMap set = entry.toMap();
        wimdesk::MarkSet m{numbers_of(set.value(QStringLiteral("xs")).toList()),
                           numbers_of(set.value(QStringLiteral("ys")).toList()),
                           {}};
        for (const QVariant& k : set.value(QStringLiteral("kept")).toList())
            if (k.toInt() >= 0) m.kept.push_back(static_cast<std::size_t>(k.toInt()));
        marks.push_back(std::move(m));
    }
    const auto hit = wimdesk::nearest_mark(marks, plot_range(range), x, y, width, height, reach);
    if (!hit) return {};
    return QVariantMap{{QStringLiteral("x"), marks[hit->set].xs[hit->point]},
                       {QStringLiteral("y"), marks[hit->set].ys[hit->point]}};
}
