import QtQuick 2.15
import QtCharts 2.15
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
        for (var w = 1; w <= 8; ++w)
            list.push({ text: qsTr("Axle weight W%1 (t)").arg(w), path: "wim/acws/w[" + w + "]", kind: "value" })
        for (var a = 1; a <= 7; ++a)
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
    property int points: 0

    ModelNotices {
        id: notices
    }

    onVisibleChanged: if (visible) reload()
    Component.onCompleted: reload()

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

    function readLanes() {
        var found = TableModel.getAllDataByKeys("wim/lane", "wim/ts", "All")
        var list = found.length === 2 ? Conv.distinctSorted(found[0]) : []
        var chosen = laneChoice.currentText
        lanes = ["All"].concat(list)
        var again = lanes.indexOf(chosen)
        laneChoice.currentIndex = again >= 0 ? again : 0
    }

    function axisRange(kind, values, domains) {
        if (domains.length === 6) {
            if (kind === "time")
                return { min: Number(domains[0]), max: Number(domains[1]) }
            if (kind === "gvw")
                return { min: Number(domains[2]), max: Number(domains[3]) }
            if (kind === "temperature")
                return { min: Number(domains[4]), max: Number(domains[5]) }
        }
        var found = Conv.range(values)
        if (found === null)
            return { min: 0, max: 1 }
        var margin = (found.max - found.min) * 0.05
        if (margin === 0)
            margin = Math.max(1, Math.abs(found.max) * 0.05)
        return { min: found.min - margin, max: found.max + margin }
    }

    function setAxis(timeAxis, valueAxis, kind, range, used, title) {
        timeAxis.visible = used && kind === "time"
        valueAxis.visible = used && kind !== "time"
        timeAxis.titleText = title || ""
        valueAxis.titleText = title || ""
        if (kind === "time") {
            if (range.min === range.max)
                range = { min: range.min - 3600000, max: range.max + 3600000 }
            timeAxis.min = Conv.msToAxisDate(range.min)
            timeAxis.max = Conv.msToAxisDate(range.max)
            return timeAxis
        }
        valueAxis.min = range.min
        valueAxis.max = range.max
        return valueAxis
    }

    function toChart(kind, value) {
        return kind === "time" ? Conv.msToAxisDate(value).getTime() : parseFloat(value)
    }

    function reload() {
        chart.removeAllSeries()
        points = 0
        if (!visible || !notices.loaded || xChoice.currentIndex < 0 || yChoice.currentIndex < 0) {
            setAxis(timeAxisX, valueAxisX, "value", { min: 0, max: 1 }, false)
            setAxis(timeAxisY, valueAxisY, "value", { min: 0, max: 1 }, false)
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
            var data = TableModel.getAllDataByKeys(x.path, y.path, chosenLanes[l])
            if (data.length !== 2)
                continue
            sets.push({ lane: chosenLanes[l], xs: data[0], ys: data[1] })
            allX = allX.concat(data[0])
            allY = allY.concat(data[1])
        }
        var needsDomains = ["time", "gvw", "temperature"]
        var domains = needsDomains.indexOf(x.kind) >= 0 || needsDomains.indexOf(y.kind) >= 0
                ? TableModel.getAxesDomains() : []
        var axisX = setAxis(timeAxisX, valueAxisX, x.kind, axisRange(x.kind, allX, domains), true, x.text)
        var axisY = setAxis(timeAxisY, valueAxisY, y.kind, axisRange(y.kind, allY, domains), true, y.text)
        for (var s = 0; s < sets.length; ++s) {
            var name = sets[s].lane === "All" ? y.text : qsTr("Lane %1").arg(sets[s].lane)
            var series = chart.createSeries(ChartView.SeriesTypeScatter, name, axisX, axisY)
            series.markerSize = 6
            series.borderWidth = 0
            series.borderColor = "transparent"
            for (var i = 0; i < sets[s].xs.length; ++i)
                series.append(toChart(x.kind, sets[s].xs[i]), toChart(y.kind, sets[s].ys[i]))
            points += sets[s].xs.length
        }
        chart.legend.visible = perLane.checked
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

    pointCount.text: notices.loaded ? qsTr("%1 points").arg(points) : ""
    emptyLabel.text: !notices.loaded ? qsTr("No file is open.") : (points === 0 ? qsTr("No vehicle has both values.") : "")
    emptyLabel.visible: emptyLabel.text !== ""
}
