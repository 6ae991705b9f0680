import QtQuick 2.15
import QtCharts 2.15

// One figure of the site's health over the days: a line per lane, the band it is expected in,
// and a mark on every day outside the band.
ChartView {
    id: chart

    // TableModel.health.siteHealth()
    property var health: ({})
    // the figure's key in each day ("steering"), its flag ("steeringOut") and its band
    property string key
    property string outKey
    property string bandKey
    property string unit

    antialiasing: true
    legend.alignment: Qt.AlignBottom
    margins.top: 4
    margins.bottom: 4

    DateTimeAxis {
        id: axisX
        format: "dd MMM"
        tickCount: 5
    }
    ValueAxis {
        id: axisY
        labelFormat: "%.2f"
        titleText: chart.unit
    }

    onHealthChanged: rebuild()
    Component.onCompleted: rebuild()

    readonly property var laneColors: ["#2563eb", "#ea580c", "#7c3aed", "#0d9488", "#db2777", "#65a30d"]
    property var bandArea: null
    property var bandLimits: [null, null]

    function rebuild() {
        removeAllSeries()
        bandArea = null
        var days = health && health.days ? health.days : []
        var dates = health && health.dates ? health.dates : []
        if (dates.length === 0 || !health.dayRange)
            return
        var first = health.dayRange.min, last = health.dayRange.max
        axisX.min = new Date(first)
        axisX.max = new Date(last)
        axisX.tickCount = Math.min(8, dates.length + 1)
        // the values the axis must show: the band's limits and every day's figure
        var values = []
        function take(v) {
            if (v !== undefined && v !== null)
                values.push(v)
        }
        var band = health[bandKey] || {}
        take(band.low)
        take(band.high)
        var hasLow = band.low !== undefined && band.low !== null
        var hasHigh = band.high !== undefined && band.high !== null
        if (hasLow || hasHigh) {
            // the expected range as one shaded area; an open side reaches the axis' end
            var area = createSeries(ChartView.SeriesTypeArea, qsTr("expected"), axisX, axisY)
            var upper = Qt.createQmlObject("import QtCharts 2.15; LineSeries {}", area)
            var lower = Qt.createQmlObject("import QtCharts 2.15; LineSeries {}", area)
            bandLimits = [hasLow ? band.low : null, hasHigh ? band.high : null]
            upper.append(first, hasHigh ? band.high : 0)
            upper.append(last, hasHigh ? band.high : 0)
            lower.append(first, hasLow ? band.low : 0)
            lower.append(last, hasLow ? band.low : 0)
            area.upperSeries = upper
            area.lowerSeries = lower
            area.color = "#2016a34a"
            area.borderColor = "#8016a34a"
            bandArea = area
        }
        var lanes = health.lanes || []
        // the points outside the band go last, so that the legend lists every lane first
        var outside = []
        for (var l = 0; l < lanes.length; ++l) {
            var line = createSeries(ChartView.SeriesTypeLine, qsTr("lane %1").arg(lanes[l]), axisX, axisY)
            line.pointsVisible = true
            line.color = laneColors[l % laneColors.length]
            line.width = 2
            for (var i = 0; i < days.length; ++i) {
                var d = days[i]
                if (d.lane !== lanes[l] || d[key] === undefined || d[key] === null)
                    continue
                line.append(d.noon, d[key])
                take(d[key])
                if (d[outKey])
                    outside.push([d.noon, d[key]])
            }
        }
        if (outside.length > 0) {
            var marks = createSeries(ChartView.SeriesTypeScatter, qsTr("outside the band"), axisX, axisY)
            marks.color = "#dc2626"
            marks.markerSize = 12
            for (var o = 0; o < outside.length; ++o)
                marks.append(outside[o][0], outside[o][1])
        }
        var range = TableModel.health.figureRange(values)
        axisY.min = range.min
        axisY.max = range.max
        // ticks on round values, with no more decimals than their step needs
        axisY.applyNiceNumbers()
        var step = (axisY.max - axisY.min) / Math.max(1, axisY.tickCount - 1)
        axisY.labelFormat = "%." + TableModel.health.labelDecimals(step) + "f"
        // an open side of the band reaches the end of the axis
        if (bandArea) {
            if (bandLimits[1] === null) {
                bandArea.upperSeries.replace(first, 0, first, axisY.max)
                bandArea.upperSeries.replace(last, 0, last, axisY.max)
            }
            if (bandLimits[0] === null) {
                bandArea.lowerSeries.replace(first, 0, first, axisY.min)
                bandArea.lowerSeries.replace(last, 0, last, axisY.min)
            }
        }
    }
}
