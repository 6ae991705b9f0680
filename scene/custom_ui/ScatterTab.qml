import QtQuick 2.15
import Qt.labs.settings 1.1
import QtQuick.Controls 2.15
import QtCharts 2.15
import Qt.labs.platform 1.1 as Platform
import "../utils/conversions.js" as Conv

// A scatter chart of two quantities of every vehicle of the file (not only the visible rows),
// or of a quantity against the weights of the axle groups of one size. It reads the model
// afresh whenever it is shown, so corrections made in the table appear.
ScatterTabForm {
    id: root

    // kind: "time" (ms since 1970), "gvw" and "temperature" take their range from the model
    readonly property var quantities: {
        var list = [
            { text: qsTr("Time"), path: "wim/ts", kind: "time" },
            { text: qsTr("Gross weight (t)"), path: "wim/gvw", kind: "gvw" },
            { text: qsTr("Speed (km/h)"), path: "wim/v", kind: "value" },
            { text: qsTr("Temperature (\u00B0C)"), path: "wim/T", kind: "temperature" }
        ]
        for (var w = 1; w <= TableModel.axleWeightColumns; ++w)
            list.push({ text: qsTr("Axle weight W%1 (t)").arg(w), path: "wim/acws/w[" + w + "]", kind: "value" })
        for (var a = 1; a <= TableModel.axleDistanceColumns; ++a)
            list.push({ text: qsTr("Axle distance A%1 (m)").arg(a), path: "wim/ads/d[" + a + "]", kind: "value" })
        list.push({ text: qsTr("Class"), path: "wim/cls", kind: "value" })
        return list
    }
    // group sizes go to the model as the second path
    readonly property var groupQuantities: [
        { text: qsTr("Single-axle group weights (t)"), path: "1", kind: "value" },
        { text: qsTr("Tandem group weights (t)"), path: "2", kind: "value" },
        { text: qsTr("Tridem group weights (t)"), path: "3", kind: "value" }
    ]
    readonly property var yQuantities: quantities.concat(groupQuantities)
    property var lanes: ["All"]
    // vehicles of the document: the chart shows all of them, whatever the table's filter
    property int totalCount: 0
    // the marks drawn, per series set: chart values and the indices kept
    property var drawnSets: []
    readonly property alias overlay: overlay

    // a point chosen by a click: its vehicle, for the workspace to select
    signal vehicleChosen(double id, bool showTable)
    signal told(string message)

    ChartOverlay {
        id: overlay
        parent: root.chart
        chart: root.chart
        scatter: root
        z: 10
        onVehicleChosen: root.vehicleChosen(id, root.showTable.checked)
    }

    // the longest entry decides a choice's width, so no text is cut
    TextMetrics {
        id: longestX
        font: root.xChoice.font
        text: qsTr("Axle distance A7 (m)") + "MM"
    }
    TextMetrics {
        id: longestY
        font: root.yChoice.font
        text: qsTr("Single-axle group weights (t)") + "MM"
    }
    xChoice.width: Math.ceil(longestX.advanceWidth) + xChoice.indicator.width + xChoice.leftPadding
    yChoice.width: Math.ceil(longestY.advanceWidth) + yChoice.indicator.width + yChoice.leftPadding

    function ready() {
        return visible && TableModel.desk.loaded && xChoice.currentIndex >= 0 && yChoice.currentIndex >= 0 && chart.count > 0
    }

    function currentKeys() {
        var x = quantities[xChoice.currentIndex]
        var y = yQuantities[yChoice.currentIndex]
        return { x: x.path, y: y.path, xKind: x.kind, yKind: y.kind, xText: x.text, yText: y.text,
                 lane: perLane.checked ? "All" : laneChoice.currentText }
    }

    function toData(kind, value) {
        return kind === "time" ? Conv.axisDateToMs(value instanceof Date ? value : new Date(value)) : value
    }

    // What the axes show now (after zoom or pan), in the model's units.
    function shownBounds() {
        var q = currentKeys()
        var ax = q.xKind === "time" ? timeAxisX : valueAxisX
        var ay = q.yKind === "time" ? timeAxisY : valueAxisY
        return { xMin: toData(q.xKind, ax.min), xMax: toData(q.xKind, ax.max),
                 yMin: toData(q.yKind, ay.min), yMax: toData(q.yKind, ay.max) }
    }

    function valueText(kind, value) {
        if (kind === "time")
            return Conv.msToText(Math.round(value))
        return Number(value).toFixed(2)
    }

    // The drawn mark nearest to a point of the plot area within `reach` pixels: its values in
    // the model's units, or null.
    function nearestMark(px, py, width, height, reach) {
        var q = currentKeys()
        var ax = axisBounds(q.xKind === "time" ? timeAxisX : valueAxisX, q.xKind)
        var ay = axisBounds(q.yKind === "time" ? timeAxisY : valueAxisY, q.yKind)
        var best = TableModel.chart.nearestMark(drawnSets, { xMin: ax.min, xMax: ax.max, yMin: ay.min, yMax: ay.max },
                                                px, py, width, height, reach)
        if (best.x === undefined)
            return null
        return { x: q.xKind === "time" ? toData("time", best.x) : best.x,
                 y: q.yKind === "time" ? toData("time", best.y) : best.y }
    }

    // Back to the whole data's range, marks binned for it again.
    function resetZoom() {
        chart.zoomReset()
        if (shown) {
            setAxis(timeAxisX, valueAxisX, shown.x.kind, shown.rangeX, true, shown.x.text)
            setAxis(timeAxisY, valueAxisY, shown.y.kind, shown.rangeY, true, shown.y.text)
        }
        remarkLaterForZoom.stop()
        remark()
    }

    // After a zoom or pan the marks are binned again for the range shown, so the finer
    // structure appears and the shades count what is in view. Wheel turns come in bursts.
    function followZoom() {
        remarkLaterForZoom.restart()
    }
    Timer {
        id: remarkLaterForZoom
        interval: 60
        onTriggered: root.remark()
    }

    function remark() {
        if (!shown || !visible || !TableModel.desk.loaded)
            return
        var ax = shown.axisX
        var ay = shown.axisY
        var kept = { xMin: ax.min, xMax: ax.max, yMin: ay.min, yMax: ay.max }
        drawing = null
        chart.removeAllSeries()
        drawMarks(shown.x, shown.y, shown.sets, ax, ay, true)
        ax.min = kept.xMin
        ax.max = kept.xMax
        ay.min = kept.yMin
        ay.max = kept.yMax
        if (shown.x.kind !== "time")
            ax.tickInterval = TableModel.chart.tickStep(ax.max - ax.min)
        if (shown.y.kind !== "time")
            ay.tickInterval = TableModel.chart.tickStep(ay.max - ay.min)
    }

    function exportPng(path) {
        chart.grabToImage(function (result) {
            if (result.saveToFile(path))
                root.told(qsTr("Chart saved as %1").arg(path))
            else
                root.told(qsTr("The chart could not be saved as %1").arg(path))
        })
    }

    Platform.FileDialog {
        id: pngDialog
        title: qsTr("Export the chart as PNG")
        fileMode: Platform.FileDialog.SaveFile
        nameFilters: [qsTr("PNG images (*.png)")]
        defaultSuffix: "png"
        onAccepted: root.exportPng(Conv.urlToPath(file))
    }

    resetZoomButton.onClicked: resetZoom()
    exportButton.onClicked: pngDialog.open()
    exportButton.enabled: TableModel.desk.loaded
    scopeLabel.text: TableModel.desk.loaded ? qsTr("all %1 vehicles; the table's filter does not apply").arg(Conv.grouped(totalCount)) : ""
    showTable.onToggled: chartSettings.showTable = showTable.checked
    property int points: 0
    property int drawn: 0


    onVisibleChanged: if (visible) reload()

    // For a large document (the model says from what size; the chart draws from the binned grid
    // there anyway) the chart's data is read off the GUI thread first; once kept, every grid of
    // it answers at once.
    property bool reading: false         // this tab's read of chart data runs
    property bool waitingForTask: false  // another task runs; the read starts when it ends
    property string readError: ""        // why the last read ended without data

    // True when the data of the current choice is kept or small enough to read at once;
    // otherwise starts (or waits for) its read, which draws the chart when it ends.
    function dataReady() {
        if (!TableModel.tasks.inBackground("chart"))
            return true
        var wanted = [["wim/lane", "wim/ts"], [quantities[xChoice.currentIndex].path, yQuantities[yChoice.currentIndex].path]]
        for (var i = 0; i < wanted.length; ++i) {
            if (!TableModel.chart.chartDataKept(wanted[i][0], wanted[i][1])) {
                startReading(wanted[i][0], wanted[i][1])
                return false
            }
        }
        readError = ""
        return true
    }

    function startReading(keyX, keyY) {
        if (reading)
            return      // its end draws again, for the choice made by then
        readError = ""
        waitingForTask = TableModel.tasks.busy
        if (waitingForTask)
            return
        var task = TableModel.tasks.chartData(keyX, keyY, "All", NaN, NaN, NaN, NaN, 1, 1)
        reading = task.running
        task.finished.connect(function (ok, cancelled, message) {
            root.reading = false
            if (!ok) {
                root.readError = message
                return
            }
            if (root.visible)
                root.reload()
        })
    }

    // another task ran: read once it has ended
    Connections {
        target: TableModel.tasks
        enabled: root.waitingForTask
        function onBusyChanged() {
            if (TableModel.tasks.busy)
                return
            root.waitingForTask = false
            if (root.visible)
                root.reload()
        }
    }
    chartProgress.visible: reading
    readAgain.visible: readError !== "" && !reading
    readAgain.onClicked: reload()
    readingLabel.text: reading ? qsTr("The chart is drawn once its data is read.")
                       : waitingForTask ? qsTr("The chart is drawn once the running task is done.")
                       : readError
    readingLabel.visible: readingLabel.text !== ""

    Component.onCompleted: {
        showTable.checked = chartSettings.showTable
        var x = indexOfPath(quantities, chartSettings.xPath)
        var y = indexOfPath(yQuantities, chartSettings.yPath)
        if (x >= 0 && y >= 0) {
            xChoice.currentIndex = x
            yChoice.currentIndex = y
            perLane.checked = chartSettings.perLane
        }
        reload()
    }

    // the chart's last choice of quantities, from one run to the next
    Settings {
        id: chartSettings
        category: "chart"
        property string xPath: ""
        property string yPath: ""
        property bool perLane: false
        property bool showTable: false
    }

    function rememberChoice() {
        if (xChoice.currentIndex < 0 || yChoice.currentIndex < 0)
            return
        chartSettings.xPath = quantities[xChoice.currentIndex].path
        chartSettings.yPath = yQuantities[yChoice.currentIndex].path
        chartSettings.perLane = perLane.checked
    }

    function indexOfPath(list, path) {
        for (var i = 0; i < list.length; ++i)
            if (list[i].path === path)
                return i
        return -1
    }

    function preset(xPath, yPath, byLane) {
        xChoice.currentIndex = indexOfPath(quantities, xPath)
        yChoice.currentIndex = indexOfPath(yQuantities, yPath)
        perLane.checked = byLane
        laneChoice.currentIndex = 0
        reload()
    }

    // Above this many vehicles the marks come from the model's binned grid, one per non-empty
    // cell, painted as one picture: reading every point into the scene holds the window for
    // seconds on a busy month, and the chart library's series hold it for 0.1 s from about
    // 2,000 vehicles on.
    property int gridFrom: 1000
    property bool fromGrid: false
    property int allDataCalls: 0

    function allData(keyX, keyY, lane) {
        ++allDataCalls
        return TableModel.getAllDataByKeys(keyX, keyY, lane)
    }

    // the data's own extent and the number of points, without the points
    function extent(keyX, keyY, lane) {
        return TableModel.chart.chartGrid(keyX, keyY, lane, NaN, NaN, NaN, NaN, 1, 1)
    }

    function readLanes() {
        var size = extent("wim/lane", "wim/ts", "All")
        fromGrid = !!size && Number(size.total) > gridFrom
        var list = TableModel.chart.laneNames(fromGrid)
        var chosen = laneChoice.currentText
        lanes = ["All"].concat(list)
        var again = lanes.indexOf(chosen)
        laneChoice.currentIndex = again >= 0 ? again : 0
    }

    function setAxis(timeAxis, valueAxis, kind, range, used, title) {
        timeAxis.visible = used && kind === "time"
        valueAxis.visible = used && kind !== "time"
        timeAxis.titleText = title || ""
        valueAxis.titleText = title || ""
        if (kind === "time") {
            timeAxis.min = Conv.msToAxisDate(range.min)
            timeAxis.max = Conv.msToAxisDate(range.max)
            return timeAxis
        }
        // the old step over a far wider range would make hundreds of labels on the way
        valueAxis.tickInterval = TableModel.chart.tickStep(Math.max(range.max, valueAxis.max) - Math.min(range.min, valueAxis.min))
        valueAxis.min = range.min
        valueAxis.max = range.max
        valueAxis.tickInterval = TableModel.chart.tickStep(range.max - range.min)
        return valueAxis
    }

    function toChart(kind, value) {
        return kind === "time" ? Conv.msToAxisDate(value).getTime() : parseFloat(value)
    }

    function axisBounds(axis, kind) {
        return kind === "time" ? { min: axis.min.getTime(), max: axis.max.getTime() } : { min: axis.min, max: axis.max }
    }

    // A series spends time on every point already in it for each point added, so a whole
    // file in one series would take minutes. Points that would cover the same pixels are
    // drawn once (that looks the same), the rest go into series of a hundred points each (a
    // third of the time per mark of five hundred), and beyond markLimit marks an even sample
    // of them is drawn.
    readonly property int markLimit: 40000
    readonly property int seriesSize: 100
    readonly property var seriesColors: ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2", "#7f7f7f"]
    property var legendEntries: []
    property bool sampled: false

    function marks(sets, xBounds, yBounds) {
        // before its first layout the chart has no plot area yet
        var width = Math.max(100, chart.plotArea.width > 0 ? chart.plotArea.width : chart.width - 120)
        var height = Math.max(100, chart.plotArea.height > 0 ? chart.plotArea.height : chart.height - 100)
        var cell = 2
        var chosen = []
        var total = 0
        for (var s = 0; s < sets.length; ++s) {
            var kept = TableModel.chart.distinctCells(sets[s].xs, sets[s].ys,
                                                      { xMin: xBounds.min, xMax: xBounds.max, yMin: yBounds.min, yMax: yBounds.max },
                                                      Math.ceil(width / cell), Math.ceil(height / cell))
            chosen.push(kept)
            total += kept.length
        }
        return sampleEvenly(chosen, total)
    }

    function sampleEvenly(chosen, total) {
        sampled = total > markLimit
        if (sampled) {
            var stride = Math.ceil(total / markLimit)
            chosen = chosen.map(function (kept) { return kept.filter(function (k, j) { return j % stride === 0 }) })
        }
        return chosen
    }

    function plotCells() {
        var width = Math.max(100, chart.plotArea.width > 0 ? chart.plotArea.width : chart.width - 120)
        var height = Math.max(100, chart.plotArea.height > 0 ? chart.plotArea.height : chart.height - 100)
        return { columns: Math.ceil(width / gridCell), rows: Math.ceil(height / gridCell) }
    }
    // The plot area is laid out after the tab is first shown: grid marks made for another size
    // would sit on a coarser lattice, so they are made again for the size it takes.
    property var gridCells: null
    Connections {
        target: root.chart
        function onPlotAreaChanged() {
            if (root.fromGrid && root.gridCells)
                remarkLater.restart()
        }
    }
    Timer {
        id: remarkLater
        interval: 60
        onTriggered: {
            var cells = root.plotCells()
            if (root.fromGrid && root.gridCells && root.visible
                    && (cells.columns !== root.gridCells.columns || cells.rows !== root.gridCells.rows)) {
                if (root.shown)
                    root.remark()       // keeps a zoom
                else
                    root.reload()
            }
        }
    }
    // pixels of a grid cell: the overlay's density cells, so every shaded cell has its mark
    readonly property int gridCell: 4

    function reload() {
        shown = null
        drawing = null
        remarkLaterForZoom.stop()
        chart.removeAllSeries()
        overlay.showPicture(null)
        points = 0
        drawn = 0
        if (!visible || !TableModel.desk.loaded || xChoice.currentIndex < 0 || yChoice.currentIndex < 0) {
            setAxis(timeAxisX, valueAxisX, "value", { min: 0, max: 1 }, false)
            setAxis(timeAxisY, valueAxisY, "value", { min: 0, max: 1 }, false)
            return
        }
        rememberChoice()
        if (!dataReady()) {
            setAxis(timeAxisX, valueAxisX, "value", { min: 0, max: 1 }, false)
            setAxis(timeAxisY, valueAxisY, "value", { min: 0, max: 1 }, false)
            shown = null
            overlay.refresh()
            return
        }
        readLanes()
        var x = quantities[xChoice.currentIndex]
        var y = yQuantities[yChoice.currentIndex]
        var chosenLanes = perLane.checked ? lanes.slice(1) : [laneChoice.currentText]
        var sets = []
        var allX = []
        var allY = []
        for (var l = 0; l < chosenLanes.length; ++l) {
            if (fromGrid) {
                var e = extent(x.path, y.path, chosenLanes[l])
                if (!e || !(Number(e.total) > 0))
                    continue
                sets.push({ lane: chosenLanes[l] })
                allX.push(e.xMin, e.xMax)
                allY.push(e.yMin, e.yMax)
                points += Number(e.total)
                continue
            }
            var data = allData(x.path, y.path, chosenLanes[l])
            if (data.length !== 2)
                continue
            var xs = data[0].map(function (v) { return toChart(x.kind, v) })
            var ys = data[1].map(function (v) { return toChart(y.kind, v) })
            sets.push({ lane: chosenLanes[l], xs: xs, ys: ys })
            allX = allX.concat(data[0])
            allY = allY.concat(data[1])
            points += xs.length
        }
        var rangeX = TableModel.chart.axisRange(x.kind, allX)
        var rangeY = TableModel.chart.axisRange(y.kind, allY)
        var axisX = setAxis(timeAxisX, valueAxisX, x.kind, rangeX, true, x.text)
        var axisY = setAxis(timeAxisY, valueAxisY, y.kind, rangeY, true, y.text)
        shown = { x: x, y: y, sets: sets, axisX: axisX, axisY: axisY, rangeX: rangeX, rangeY: rangeY }
        drawMarks(x, y, sets, axisX, axisY)
    }

    // what the last drawing was made of, for drawing it again after a zoom
    property var shown: null

    // Marks drawn as series are made in slices of about sliceMs each for a document whose chart
    // data is read in the background, so that they never hold the window, and at once for a
    // smaller one (with the usual bounds a view that large draws from the grid instead). A new drawing drops the one under way.
    readonly property int sliceMs: 40
    property var drawing: null
    Timer {
        id: nextSlice
        interval: 0
        onTriggered: root.drawSlice()
    }

    // zoomed: a lane without marks in view keeps an empty series, which zoom and pan act on
    function drawMarks(x, y, sets, axisX, axisY, zoomed) {
        drawn = 0
        nextSlice.stop()
        if (fromGrid) {
            drawing = null
            pictureOf(x, y, sets, axisX, axisY)
            return
        }
        drawing = { x: x, y: y, sets: sets, axisX: axisX, axisY: axisY, zoomed: zoomed,
                    chosen: null, set: 0, from: 0, entries: [] }
        drawSlice()
    }

    readonly property int markSize: 6

    // a set's name in the legend: the quantity for all lanes together, else the lane
    function laneName(set, y) {
        return set.lane === "All" ? y.text : qsTr("Lane %1").arg(set.lane)
    }

    // an empty series for set number k, in its colour
    function laneSeries(set, k, y, axisX, axisY) {
        var series = chart.createSeries(ChartView.SeriesTypeScatter, laneName(set, y), axisX, axisY)
        series.markerSize = markSize
        series.borderWidth = 0
        series.borderColor = "transparent"
        series.color = seriesColors[k % seriesColors.length]
        return series
    }
    readonly property color shadeColor: Qt.rgba(0.08, 0.16, 0.42, 1)
    readonly property bool marksPending: overlay.pending

    // A large document's marks: one mark at the middle of every non-empty cell of each lane's
    // grid over the range shown, painted by the model off the GUI thread as one picture with
    // the density shades; the chart library repaints each of its marks on every frame. Each
    // lane keeps an empty series, which carries the axes that zoom and pan act on.
    function pictureOf(x, y, sets, axisX, axisY) {
        var kept = { xMin: axisX.min, xMax: axisX.max, yMin: axisY.min, yMax: axisY.max }
        var entries = []
        for (var s = 0; s < sets.length; ++s) {
            var series = laneSeries(sets[s], s, y, axisX, axisY)
            entries.push({ name: series.name, color: series.color })
        }
        axisX.min = kept.xMin
        axisX.max = kept.xMax
        axisY.min = kept.yMin
        axisY.max = kept.yMax
        sampled = false
        legendEntries = perLane.checked ? entries : []
        drawnSets = []
        if (sets.length === 0) {
            overlay.showPicture(null)
            overlay.refresh()
            return
        }
        var b = shownBounds()
        var cells = plotCells()
        gridCells = cells
        var request = { keyX: x.path, keyY: y.path, lanes: sets.map(function (set) { return set.lane }),
                        colors: entries.map(function (e) { return String(e.color) }),
                        xMin: b.xMin, xMax: b.xMax, yMin: b.yMin, yMax: b.yMax,
                        columns: cells.columns, rows: cells.rows, markSize: markSize,
                        shadeLane: currentKeys().lane, shadeColor: String(shadeColor) }
        var answer = TableModel.chart.chartPicture(request)
        var count = 0
        var marksOf = answer.marks || []
        for (var m = 0; m < marksOf.length; ++m)
            count += Number(marksOf[m])
        drawn = count
        overlay.showPicture(answer.source ? { source: answer.source, request: request } : null)
        overlay.refresh()
    }

    function drawSlice() {
        var d = drawing
        if (!d)
            return
        var start = Date.now()
        var sliced = TableModel.tasks.inBackground("chart")
        while (!sliced || Date.now() - start < sliceMs) {
            if (d.chosen === null) {
                // the marks of all sets, sampled once all are known
                d.chosen = marks(d.sets, axisBounds(d.axisX, d.x.kind), axisBounds(d.axisY, d.y.kind))
                continue
            }
            if (d.set >= d.sets.length) {
                finishDrawing(d)
                return
            }
            seriesStep(d)
        }
        nextSlice.restart()
    }

    // one series of at most seriesSize marks
    function seriesStep(d) {
        var set = d.sets[d.set]
        var kept = d.chosen[d.set]
        if (d.from === 0)
            d.entries.push({ name: laneName(set, d.y), color: seriesColors[d.set % seriesColors.length] })
        if (d.from < kept.length || (d.zoomed && d.from === 0)) {
            var series = laneSeries(set, d.set, d.y, d.axisX, d.axisY)
            var to = Math.min(kept.length, d.from + seriesSize)
            for (var i = d.from; i < to; ++i)
                series.append(set.xs[kept[i]], set.ys[kept[i]])
            drawn += to - d.from
        }
        d.from += seriesSize
        if (d.from >= kept.length) {
            d.set += 1
            d.from = 0
        }
    }

    function finishDrawing(d) {
        drawing = null
        legendEntries = perLane.checked ? d.entries : []
        drawnSets = d.sets.map(function (set, k) { return { xs: set.xs, ys: set.ys, kept: d.chosen[k] } })
        overlay.refresh()
    }

    xChoice.model: quantities
    xChoice.textRole: "text"
    xChoice.currentIndex: 0
    xChoice.onActivated: reload()
    yChoice.model: yQuantities
    yChoice.textRole: "text"
    yChoice.currentIndex: 1
    yChoice.onActivated: reload()
    laneChoice.model: lanes
    laneChoice.enabled: !perLane.checked
    laneChoice.onActivated: reload()
    perLane.onToggled: reload()

    weightPreset.onClicked: preset("wim/ts", "wim/gvw", false)
    steeringPreset.onClicked: preset("wim/ts", "1", false)
    speedPreset.onClicked: preset("wim/ts", "wim/v", true)

    pointCount.text: !TableModel.desk.loaded || shown === null ? ""
                     : drawn === points ? qsTr("%1 points").arg(Conv.grouped(points))
                     : sampled ? qsTr("%1 points, an even sample of %2 drawn").arg(Conv.grouped(points)).arg(Conv.grouped(drawn))
                     : qsTr("%1 points, %2 marks (points on the same pixels drawn once)").arg(Conv.grouped(points)).arg(Conv.grouped(drawn))

    chart.legend.visible: false
    legendItems.model: legendEntries
    legendItems.delegate: Row {
        spacing: 4
        Rectangle {
            width: 10
            height: 10
            radius: 5
            color: modelData.color
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: modelData.name
        }
    }
    emptyLabel.text: !TableModel.desk.loaded ? qsTr("No file is open.")
                     : (points === 0 && shown !== null ? qsTr("No vehicle has both values.") : "")
    emptyLabel.visible: emptyLabel.text !== ""
}
