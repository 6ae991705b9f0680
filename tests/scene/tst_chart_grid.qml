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
