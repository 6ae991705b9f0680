import QtQuick 2.15
import QtTest 1.15
import QtCharts 2.15
import "../../scene/custom_ui"

// A large document's chart is drawn from the model's binned grid: one mark per non-empty cell,
// painted by the model as one picture over the plot area, and never every point read into the
// scene. The fixture stands in for a large file by lowering the size from which the grid is used.
Item {
    id: window
    width: 1500
    height: 700

    ScatterTab {
        id: scatter
        anchors.fill: parent
        gridFrom: 5
    }

    SignalSpy {
        id: chosen
        target: scatter
        signalName: "vehicleChosen"
    }

    TestCase {
        name: "ChartGrid"
        when: windowShown

        property var overlay: scatter.overlay

        function init() {
            verify(TableModel.update(Fixtures.freshCopy()))
            scatter.preset("wim/ts", "wim/gvw", false)
            settled()
        }

        // the picture on screen is made for the range shown, on the lattice of the plot area as it is
        function madeForView() {
            var r = overlay.shownRequest
            var b = scatter.shownBounds()
            var cells = scatter.plotCells()
            return !scatter.marksPending && r !== null && r.yMin === b.yMin && r.yMax === b.yMax
                    && r.xMin === b.xMin && r.xMax === b.xMax && r.columns === cells.columns && r.rows === cells.rows
        }

        function settled(what) {
            tryVerify(madeForView, 5000, what || "picture shown")
        }

        function nonEmpty(grid) {
            var n = 0
            for (var i = 0; i < grid.counts.length; ++i)
                if (Number(grid.counts[i]) > 0)
                    ++n
            return n
        }

        function gridShown(lane) {
            var b = scatter.shownBounds()
            var cells = scatter.plotCells()
            return TableModel.chart.chartGrid("wim/ts", "wim/gvw", lane || "All", b.xMin, b.xMax, b.yMin, b.yMax,
                                        cells.columns, cells.rows)
        }

        // where the middle of a cell of a grid lies in the overlay
        function middle(grid, k) {
            var c = k % grid.columns
            var r = Math.floor(k / grid.columns)
            return { x: Math.floor((c + 0.5) * overlay.width / grid.columns),
                     y: Math.floor(overlay.height - (r + 0.5) * overlay.height / grid.rows) }
        }

        // What an item shows, as the export grabs it: pixel(x, y) gives [red, green, blue, alpha].
        function grab(item) {
            var target = Fixtures.freshCopy(false).replace("week.swd", "grab.png")
            var saved = false
            item.grabToImage(function (result) { saved = result.saveToFile(target) })
            tryVerify(function () { return saved }, 5000, "grabbed")
            return { width: Math.round(item.width), height: Math.round(item.height),
                     pixel: function (x, y) { return Fixtures.pixel(target, x, y) } }
        }

        // a pixel of the colour "#rrggbb", opaque
        function near(pixel, color) {
            var want = [1, 3, 5].map(function (i) { return parseInt(String(color).substr(i, 2), 16) })
            return pixel.length === 4 && Math.abs(pixel[0] - want[0]) < 10 && Math.abs(pixel[1] - want[1]) < 10
                    && Math.abs(pixel[2] - want[2]) < 10 && pixel[3] > 245
        }

        // Every cell of one vehicle has its mark in the colour given at its middle.
        function verifyMarks(image, grid, color) {
            var seen = 0
            for (var k = 0; k < grid.counts.length; ++k) {
                if (Number(grid.counts[k]) !== 1)
                    continue
                var p = middle(grid, k)
                verify(near(image.pixel(p.x, p.y), color), "mark of cell " + k + " at " + p.x + "," + p.y
                       + ": " + image.pixel(p.x, p.y))
                ++seen
            }
            verify(seen > 0)
        }

        // The topmost marked pixel of the picture (its background is transparent), and the value
        // on the vertical axis there.
        function highestMark(image) {
            for (var y = 0; y < image.height; ++y)
                for (var x = 0; x < image.width; x += 2)
                    if (image.pixel(x, y)[3] > 128) {
                        var b = scatter.shownBounds()
                        // a mark's middle lies half its size below its top
                        var value = b.yMax - (y + scatter.markSize / 2) / overlay.height * (b.yMax - b.yMin)
                        return { x: x + 1, y: y + scatter.markSize / 2, value: value }
                    }
            return null
        }

        function cellHeight() {
            var b = scatter.shownBounds()
            return (b.yMax - b.yMin) / scatter.plotCells().rows
        }

        function test_presets_and_showing_again_read_no_points() {
            var before = scatter.allDataCalls
            verify(scatter.fromGrid)
            mouseClick(scatter.speedPreset)
            mouseClick(scatter.steeringPreset)
            mouseClick(scatter.weightPreset)
            scatter.visible = false
            scatter.visible = true
            compare(scatter.allDataCalls, before)
            compare(scatter.points, 12)
            verify(scatter.drawn > 0)
        }

        function test_one_mark_per_non_empty_cell_where_its_vehicle_is() {
            var grid = gridShown()
            compare(scatter.drawn, nonEmpty(grid))
            compare(scatter.pointCount.text, "12 points")
            var image = grab(overlay)
            verifyMarks(image, grid, scatter.seriesColors[0])
            // the heaviest vehicle's mark lies within its cell
            var top = highestMark(image)
            verify(top !== null)
            verify(Math.abs(top.value - 370 / 9.81) <= cellHeight(), top.value)
        }

        function test_a_click_at_a_mark_selects_its_vehicle_and_hover_names_it() {
            var top = highestMark(grab(overlay))
            chosen.clear()
            mouseClick(overlay, top.x, top.y, Qt.LeftButton, Qt.NoModifier, 500)
            compare(chosen.count, 1)
            var row = TableModel.rowOfVehicle(chosen.signalArguments[0][0])
            compare(Number(TableModel.data(TableModel.index(row, 7), Qt.DisplayRole)).toFixed(2), (370 / 9.81).toFixed(2))

            mouseMove(overlay, top.x + 3, top.y + 3)
            mouseMove(overlay, top.x, top.y)
            tryVerify(function () { return overlay.hoverText !== "" })
            var shown = /Gross weight \(t\): ([0-9.]+)/.exec(overlay.hoverText)
            verify(shown !== null, overlay.hoverText)
            verify(Math.abs(Number(shown[1]) - 370 / 9.81) <= cellHeight(), overlay.hoverText)
            verify(overlay.hoverText.indexOf("1 vehicle here") >= 0, overlay.hoverText)
            mouseMove(overlay, -50, -50)
        }

        function test_lanes_come_from_the_grid_in_their_colours() {
            mouseClick(scatter.speedPreset)
            settled()
            compare(scatter.lanes, ["All", "1", "2"])
            compare(scatter.chart.series(0).name, "Lane 1")
            compare(scatter.chart.series(scatter.chart.count - 1).name, "Lane 2")
            compare(scatter.legendEntries.map(function (e) { return e.name }), ["Lane 1", "Lane 2"])
            compare(scatter.points, 12)
            var image = grab(overlay)
            var b = scatter.shownBounds()
            var cells = scatter.plotCells()
            var lanes = ["1", "2"]
            for (var l = 0; l < lanes.length; ++l) {
                var grid = TableModel.chart.chartGrid("wim/ts", "wim/v", lanes[l], b.xMin, b.xMax, b.yMin, b.yMax,
                                                cells.columns, cells.rows)
                verifyMarks(image, grid, scatter.seriesColors[l])
            }
        }

        function test_a_zoom_bins_the_range_shown_and_reset_the_whole() {
            var full = scatter.drawn
            var before = scatter.valueAxisY.max - scatter.valueAxisY.min
            // towards the heaviest vehicles: they sit high on the weight axis
            for (var turn = 0; turn < 3; ++turn)
                mouseWheel(overlay, overlay.width / 2, overlay.height * 0.15, 0, 120)
            verify(scatter.valueAxisY.max - scatter.valueAxisY.min < before / 1.5)
            settled("marks on the zoomed grid")
            var grid = gridShown()
            compare(scatter.drawn, nonEmpty(grid))
            verify(nonEmpty(grid) < full)
            verifyMarks(grab(overlay), grid, scatter.seriesColors[0])
            // the shades count what is in view
            var b = scatter.shownBounds()
            compare(Number(overlay.grid.total), Number(TableModel.chart.chartGrid("wim/ts", "wim/gvw", "All", b.xMin, b.xMax,
                    b.yMin, b.yMax, 1, 1).total))

            // a pan (towards lower weights) moves the binned range with it
            mousePress(overlay, 300, 280)
            mouseMove(overlay, 300, 240, -1, Qt.LeftButton)
            mouseMove(overlay, 300, 200, -1, Qt.LeftButton)
            mouseRelease(overlay, 300, 200)
            verify(scatter.shownBounds().yMin < b.yMin)
            settled("marks on the panned grid")
            verifyMarks(grab(overlay), gridShown(), scatter.seriesColors[0])

            mouseClick(findChild(scatter, "resetZoomButton"))
            compare(scatter.valueAxisY.max - scatter.valueAxisY.min, before)
            settled("marks on the whole range")
            compare(scatter.drawn, full)
        }

        function test_shown_again_it_reflects_corrections() {
            verify(TableModel.setData(TableModel.index(0, 7), "50", Qt.EditRole))   // gross weight, t
            scatter.visible = false
            scatter.visible = true
            settled()
            var top = highestMark(grab(overlay))
            verify(Math.abs(top.value - 50) <= cellHeight(), top.value)
        }

        function test_no_vehicle_with_both_values_leaves_no_marks() {
            scatter.preset("wim/ts", "wim/ads/d[7]", false)    // no vehicle of the week has eight axles
            compare(scatter.points, 0)
            compare(scatter.drawn, 0)
            verify(scatter.emptyLabel.visible)
            compare(scatter.emptyLabel.text, "No vehicle has both values.")
            compare(overlay.picture, null)
            verify(!scatter.marksPending)
            compare(highestMark(grab(overlay)), null)
        }

        function test_the_exported_png_holds_the_marks() {
            var top = highestMark(grab(overlay))
            var target = Fixtures.freshCopy().replace("week.swd", "marks.png")
            scatter.exportPng(target)
            tryVerify(function () { return Fixtures.exists(target) })
            // the chart's own coordinates: the overlay lies on its plot area
            var at = Fixtures.pixel(target, overlay.x + top.x, overlay.y + top.y)
            verify(near(at, scatter.seriesColors[0]), "" + at)
        }
    }
}
