import QtQuick 2.15
import QtTest 1.15
import QtCharts 2.15
import "../../scene/custom_ui"

// A large document's chart is drawn from the model's binned grid: one mark per non-empty cell,
// and never every point read into the scene. The fixture stands in for a large file by
// lowering the size from which the grid is used.
Item {
    id: window
    width: 1500
    height: 700

    ScatterTab {
        id: scatter
        anchors.fill: parent
        gridFrom: 5
    }

    TestCase {
        name: "ChartGrid"
        when: windowShown

        function init() {
            verify(TableModel.update(Fixtures.freshCopy()))
            scatter.preset("wim/ts", "wim/gvw", false)
        }

        function marks() {
            var list = []
            for (var s = 0; s < scatter.chart.count; ++s) {
                var series = scatter.chart.series(s)
                for (var i = 0; i < series.count; ++i)
                    list.push(series.at(i))
            }
            return list
        }

        function nonEmpty(grid) {
            var n = 0
            for (var i = 0; i < grid.counts.length; ++i)
                if (Number(grid.counts[i]) > 0)
                    ++n
            return n
        }

        function highest(list) {
            return Math.max.apply(null, list.map(function (p) { return p.y }))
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

        function test_one_mark_per_non_empty_cell() {
            var b = scatter.shownBounds()
            var cells = scatter.plotCells()
            var grid = TableModel.chartGrid("wim/ts", "wim/gvw", "All", b.xMin, b.xMax, b.yMin, b.yMax,
                                            cells.columns, cells.rows)
            var list = marks()
            compare(list.length, nonEmpty(grid))
            compare(scatter.drawn, list.length)
            // the heaviest vehicle's mark lies within its cell
            var cellHeight = (grid.yMax - grid.yMin) / grid.rows
            verify(Math.abs(highest(list) - 370 / 9.81) <= cellHeight, highest(list))
        }

        function test_lanes_come_from_the_grid() {
            mouseClick(scatter.speedPreset)
            compare(scatter.lanes, ["All", "1", "2"])
            compare(scatter.chart.series(0).name, "Lane 1")
            compare(scatter.chart.series(scatter.chart.count - 1).name, "Lane 2")
            compare(scatter.points, 12)
        }

        // true when every mark sits at the middle of a cell of the grid over the range shown
        function onLattice(list) {
            var b = scatter.shownBounds()
            var h = (b.yMax - b.yMin) / scatter.plotCells().rows
            for (var i = 0; i < list.length; ++i) {
                var r = (list[i].y - b.yMin) / h - 0.5
                if (Math.abs(r - Math.round(r)) > 1e-6 || list[i].y < b.yMin || list[i].y > b.yMax)
                    return false
            }
            return list.length > 0
        }

        function test_a_zoom_bins_the_range_shown_and_reset_the_whole() {
            var full = marks().length
            var before = scatter.valueAxisY.max - scatter.valueAxisY.min
            // towards the heaviest vehicles: they sit high on the weight axis
            var overlay = scatter.overlay
            for (var turn = 0; turn < 3; ++turn)
                mouseWheel(overlay, overlay.width / 2, overlay.height * 0.15, 0, 120)
            verify(scatter.valueAxisY.max - scatter.valueAxisY.min < before / 1.5)
            tryVerify(function () { return onLattice(marks()) }, 2000, "marks on the zoomed grid")
            var b = scatter.shownBounds()
            var cells = scatter.plotCells()
            var grid = TableModel.chartGrid("wim/ts", "wim/gvw", "All", b.xMin, b.xMax, b.yMin, b.yMax,
                                            cells.columns, cells.rows)
            compare(marks().length, nonEmpty(grid))
            verify(nonEmpty(grid) < full)
            // the shades count what is in view
            compare(Number(overlay.grid.total), Number(TableModel.chartGrid("wim/ts", "wim/gvw", "All", b.xMin, b.xMax,
                    b.yMin, b.yMax, 1, 1).total))

            // a pan (towards lower weights) moves the binned range with it
            mousePress(overlay, 300, 280)
            mouseMove(overlay, 300, 240, -1, Qt.LeftButton)
            mouseMove(overlay, 300, 200, -1, Qt.LeftButton)
            mouseRelease(overlay, 300, 200)
            verify(scatter.shownBounds().yMin < b.yMin)
            tryVerify(function () { return onLattice(marks()) }, 2000, "marks on the panned grid")

            mouseClick(findChild(scatter, "resetZoomButton"))
            compare(scatter.valueAxisY.max - scatter.valueAxisY.min, before)
            compare(marks().length, full)
            verify(onLattice(marks()))
        }

        function test_shown_again_it_reflects_corrections() {
            verify(TableModel.setData(TableModel.index(0, 7), "50", Qt.EditRole))   // gross weight, t
            scatter.visible = false
            scatter.visible = true
            var b = scatter.shownBounds()
            var cellHeight = (b.yMax - b.yMin) / scatter.plotCells().rows
            verify(Math.abs(highest(marks()) - 50) <= cellHeight, highest(marks()))
        }
    }
}
