#pragma once
// The scatter chart's data, pictures and the arithmetic of its axes and pointer: reached as
// TableModel.chart. The data is the whole document's, whatever the view.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class TableModel;
struct ChartPicture;
namespace wimdesk {
struct ChartRequest;
}

class ModelChart : public QObject {
    Q_OBJECT

public:
    explicit ModelChart(TableModel& model);
    ~ModelChart() override;

    // The whole document's (keyX, keyY) points, as getAllDataByKeys reads them, binned into
    // columns x rows cells over a range (NaN for a bound: the data's own extent). Gives xMin,
    // xMax, yMin, yMax (the range used), columns, rows, counts (row-major, rows from yMin up),
    // vehicles (per cell the identity of one vehicle in it, 0 for none) and total (points binned).
    Q_INVOKABLE QVariantMap chartGrid(const QString& keyX, const QString& keyY, const QString& lane, double xMin,
                                      double xMax, double yMin, double yMax, int columns, int rows) const;
    // True when chartGrid of these quantities (any lane, range and grid) reads no tree; TableModel's
    // chartGridInBackground reads them off the GUI thread.
    Q_INVOKABLE bool chartDataKept(const QString& keyX, const QString& keyY) const;
    // The marks of several lanes and the shades of one, binned as chartGrid bins them (over one
    // range and lattice when the bounds are given; NaN bounds give each its own extent), as a
    // picture the image provider paints off the GUI thread. request:
    // keyX, keyY, lanes and colors (one each per set, drawn in order), xMin, xMax, yMin, yMax,
    // columns, rows, markSize, shadeLane and shadeColor. Gives source (an image URL), marks and
    // points (per set: non-empty cells, points binned).
    Q_INVOKABLE QVariantMap chartPicture(const QVariantMap& request);
    // The picture of an image id "chart/N" (any thread); null once it is dropped.
    std::shared_ptr<const ChartPicture> chart_picture(const QString& id) const;

    // The range an axis of a quantity shows at first, {min, max}: for kind "time" (milliseconds),
    // "gvw" and "temperature" the document's own, else around values (numbers or number texts)
    // with a margin.
    Q_INVOKABLE QVariantMap axisRange(const QString& kind, const QVariantList& values) const;
    // A round step between the ticks of a value axis over span, about eight of them.
    Q_INVOKABLE double tickStep(double span) const;
    // What lies under a point (x, y) of a width x height plot area showing the grid that
    // chartGrid gives for request (keyX, keyY, lane, xMin, xMax, yMin, yMax, columns, rows): the
    // non-empty cell nearest to it within two cells, as {column, row, count, vehicle (an identity),
    // x, y (the cell's middle)}; empty when there is none.
    Q_INVOKABLE QVariantMap cellAt(const QVariantMap& request, double x, double y, double width, double height) const;
    // The indices of the points (xs, ys: numbers in the axes' units) to draw over the range
    // (xMin, xMax, yMin, yMax) so that each cell of a columns x rows grid gets one mark.
    Q_INVOKABLE QVariantList distinctCells(const QVariantList& xs, const QVariantList& ys, const QVariantMap& range,
                                           int columns, int rows) const;
    // Of sets ([{xs, ys, kept}], as distinctCells chose them) the mark drawn nearest to a point of
    // a width x height plot area showing range, within reach pixels: {x, y}; empty for none.
    Q_INVOKABLE QVariantMap nearestMark(const QVariantList& sets, const QVariantMap& range, double x, double y,
                                        double width, double height, double reach) const;

    // The lanes of the vehicles with a lane and a time, each once, in numeric order: binned, as
    // whole numbers from the kept points (no read of every vehicle's texts), else as their texts.
    Q_INVOKABLE QStringList laneNames(bool binned) const;

    // The document's request of a chart's grid; lane "All" is every lane.
    static wimdesk::ChartRequest chart_request(const QString& keyX, const QString& keyY, const QString& lane,
                                               double xMin, double xMax, double yMin, double yMax, int columns,
                                               int rows);

private:
    TableModel& model;
    struct Pictures;
    std::shared_ptr<Pictures> pictures;  // read by the image provider's thread
};
