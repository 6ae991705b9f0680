import QtQuick 2.15
import QtQuick.Controls 2.15
import "../utils/conversions.js" as Conv

// What lies over the scatter chart's plot area: shades where many vehicles fall on the same
// spot, the values nearest the pointer, a click that chooses a vehicle, and zoom and pan (wheel
// and Shift+drag or right-drag for a band; drag to pan).
Item {
    id: root

    property var chart: null          // the ChartView
    property var scatter: null        // the ScatterTab: quantities, lane and the way to data values
    readonly property int cell: 4     // pixels of a density cell
    property var grid: null           // the last chartGrid answer, for the plot area as it is
    property var gridRequest: null    // what it was asked with: the pointer's cell is found from it
    property string hoverText: ""
    readonly property alias band: band

    signal vehicleChosen(double id)

    x: chart ? chart.plotArea.x : 0
    y: chart ? chart.plotArea.y : 0
    width: chart ? chart.plotArea.width : 0
    height: chart ? chart.plotArea.height : 0

    // The range shown, in the model's units (milliseconds for times).
    function range() {
        var b = scatter.shownBounds()
        return b
    }

    function refresh() {
        grid = null
        gridRequest = null
        if (!scatter || !scatter.ready() || width < cell || height < cell) {
            density.requestPaint()
            return
        }
        var b = range()
        var q = scatter.currentKeys()
        // from the grid, the cells are the marks' own, so a click or the pointer finds a mark's cell
        var cells = scatter.fromGrid ? scatter.plotCells()
                                     : { columns: Math.max(1, Math.floor(width / cell)), rows: Math.max(1, Math.floor(height / cell)) }
        var request = { keyX: q.x, keyY: q.y, lane: q.lane, xMin: b.xMin, xMax: b.xMax, yMin: b.yMin, yMax: b.yMax,
                        columns: cells.columns, rows: cells.rows }
        var answer = TableModel.chart.chartGrid(q.x, q.y, q.lane, b.xMin, b.xMax, b.yMin, b.yMax, cells.columns, cells.rows)
        grid = answer && answer.columns > 0 ? answer : null
        gridRequest = grid ? request : null
        density.requestPaint()
    }

    onWidthChanged: refreshLater.restart()
    onHeightChanged: refreshLater.restart()

    Timer {
        id: refreshLater
        interval: 60
        onTriggered: root.refresh()
    }

    // The non-empty cell nearest to a point, within two cells: its count, a vehicle in it and
    // its middle in the model's units (where the picture puts its mark); null when there is none.
    function nearestCell(px, py) {
        if (!gridRequest)
            return null
        var found = TableModel.chart.cellAt(gridRequest, px, py, width, height)
        return found.count === undefined ? null : found
    }

    // The nearest point's values, and how many vehicles share its cell.
    function describe(px, py) {
        var found = nearestCell(px, py)
        var mark = scatter.fromGrid ? found : scatter.nearestMark(px, py, width, height, 12)
        if (!found || !mark)
            return ""
        var q = scatter.currentKeys()
        var count = Number(found.count)
        return qsTr("%1: %2\n%3: %4\n%5 here \u2014 click to select one")
                .arg(q.xText).arg(scatter.valueText(q.xKind, mark.x))
                .arg(q.yText).arg(scatter.valueText(q.yKind, mark.y))
                .arg(count === 1 ? qsTr("1 vehicle") : qsTr("%1 vehicles").arg(Conv.grouped(count)))
    }

    function choose(px, py) {
        var found = nearestCell(px, py)
        if (!found)
            return false
        var id = Number(found.vehicle)
        if (!(id > 0))
            return false
        vehicleChosen(id)
        return true
    }

    // A large chart's marks and shades, painted by the model off the GUI thread. The picture
    // on screen stays until the next one is ready, so a zoom never blanks the marks.
    property var picture: null        // source and request of the newest picture, null for none
    property string shownSource: ""   // the picture on screen
    readonly property bool pending: picture !== null && shownSource !== picture.source
    readonly property var shownRequest: picture !== null && !pending ? picture.request : null
    property int front: 0

    function showPicture(next) {
        picture = next
        if (next === null) {
            shownSource = ""
            pictureA.source = ""
            pictureB.source = ""
            return
        }
        var back = front === 0 ? pictureB : pictureA
        back.sourceSize = Qt.size(Math.max(1, Math.round(width)), Math.max(1, Math.round(height)))
        back.source = next.source
    }

    function pictureLoaded(image, which) {
        // the URL's host comes back in lower case
        if (!picture || String(image.source).toLowerCase() !== picture.source.toLowerCase()
                || image.status === Image.Loading)
            return
        front = which
        shownSource = picture.source
    }

    Image {
        id: pictureA
        objectName: "marksPictureA"
        visible: root.picture !== null && root.front === 0
        width: sourceSize.width
        height: sourceSize.height
        asynchronous: true
        cache: false
        smooth: false
        onStatusChanged: root.pictureLoaded(pictureA, 0)
    }
    Image {
        id: pictureB
        objectName: "marksPictureB"
        visible: root.picture !== null && root.front === 1
        width: sourceSize.width
        height: sourceSize.height
        asynchronous: true
        cache: false
        smooth: false
        onStatusChanged: root.pictureLoaded(pictureB, 1)
    }

    // Shades by count: a few vehicles light, many dark, on a log scale.
    Canvas {
        id: density
        objectName: "density"
        anchors.fill: parent
        renderStrategy: Canvas.Immediate
        onPaint: {
            var ctx = getContext("2d")
            ctx.clearRect(0, 0, width, height)
            var g = root.grid
            // from the grid the picture holds the shades
            if (!g || root.picture !== null)
                return
            var most = 1
            for (var i = 0; i < g.counts.length; ++i)
                most = Math.max(most, Number(g.counts[i]))
            if (most < 2)
                return
            var cw = width / g.columns
            var ch = height / g.rows
            var scale = Math.log(most)
            var tone = root.scatter.shadeColor
            for (var k = 0; k < g.counts.length; ++k) {
                var n = Number(g.counts[k])
                if (n < 2)
                    continue
                var shade = 0.2 + 0.75 * Math.log(n) / scale
                ctx.fillStyle = Qt.rgba(tone.r, tone.g, tone.b, shade)
                var c = k % g.columns
                var r = Math.floor(k / g.columns)
                ctx.fillRect(c * cw, height - (r + 1) * ch, Math.ceil(cw), Math.ceil(ch))
            }
        }
    }

    Rectangle {
        id: band
        objectName: "band"
        visible: false
        color: "#302563eb"
        border.color: "#2563eb"
    }

    MouseArea {
        id: mouse
        objectName: "chartMouse"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        property point start
        property point last
        property bool banding: false
        property bool moved: false

        onPressed: {
            start = Qt.point(mouse.x, mouse.y)
            last = start
            moved = false
            banding = mouse.button === Qt.RightButton || (mouse.modifiers & Qt.ShiftModifier)
        }
        onPositionChanged: {
            if (!pressed) {
                root.hoverText = root.describe(mouse.x, mouse.y)
                tip.x = Math.min(mouse.x + 14, root.width - tip.width)
                tip.y = Math.max(0, mouse.y - tip.height - 6)
                return
            }
            if (Math.abs(mouse.x - start.x) + Math.abs(mouse.y - start.y) > 4)
                moved = true
            if (banding) {
                band.x = Math.min(start.x, mouse.x)
                band.y = Math.min(start.y, mouse.y)
                band.width = Math.abs(mouse.x - start.x)
                band.height = Math.abs(mouse.y - start.y)
                band.visible = moved
            } else if (moved) {
                root.pan(mouse.x - last.x, mouse.y - last.y)
            }
            last = Qt.point(mouse.x, mouse.y)
        }
        onReleased: {
            if (banding && band.visible && band.width > 4 && band.height > 4)
                root.zoomTo(Qt.rect(band.x, band.y, band.width, band.height))
            band.visible = false
            if (!moved && mouse.button === Qt.LeftButton)
                root.choose(mouse.x, mouse.y)
        }
        onExited: root.hoverText = ""
        onWheel: {
            var factor = wheel.angleDelta.y > 0 ? 1.25 : 0.8
            root.zoomAround(wheel.x, wheel.y, factor)
        }
    }

    function pan(dx, dy) {
        if (dx > 0) chart.scrollLeft(dx)
        else if (dx < 0) chart.scrollRight(-dx)
        if (dy > 0) chart.scrollUp(dy)
        else if (dy < 0) chart.scrollDown(-dy)
        scatter.followZoom()
    }

    function zoomTo(rect) {
        chart.zoomIn(Qt.rect(rect.x + x, rect.y + y, rect.width, rect.height))
        scatter.followZoom()
    }

    function zoomAround(px, py, factor) {
        var w = width / factor
        var h = height / factor
        chart.zoomIn(Qt.rect(x + px - w * px / width, y + py - h * py / height, w, h))
        scatter.followZoom()
    }

    Rectangle {
        id: tip
        objectName: "chartTip"
        visible: root.hoverText !== "" && !mouse.pressed
        width: tipText.implicitWidth + 12
        height: tipText.implicitHeight + 8
        color: "#f9fafb"
        border.color: "#9ca3af"
        radius: 3
        Label {
            id: tipText
            x: 6
            y: 4
            text: root.hoverText
            textFormat: Text.PlainText
            font.pixelSize: 12
        }
    }
}
