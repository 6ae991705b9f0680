import QtQuick 2.15
import QtTest 1.15
import QtCharts 2.15
import "../../scene/custom_ui"
import "../../scene/utils/conversions.js" as Conv

// The scatter chart against the real model: whole file, presets, lanes, axis ranges.
Item {
    id: window
    width: 1500
    height: 700

    ScatterTab {
        id: scatter
        anchors.fill: parent
    }

    TestCase {
        name: "ScatterTab"
        when: windowShown

        function init() {
            verify(TableModel.update(Fixtures.freshCopy()))
            scatter.preset("wim/ts", "wim/gvw", false)
        }

        function ys(series) {
            var list = []
            for (var i = 0; i < series.count; ++i)
                list.push(series.at(i).y)
            return list
        }

        function test_gross_weight_over_time_with_model_ranges() {
            compare(scatter.chart.count, 1)
            var series = scatter.chart.series(0)
            compare(series.count, 12)
            compare(scatter.points, 12)
            var domains = TableModel.getAxesDomains()
            verify(scatter.timeAxisX.visible)
            verify(!scatter.valueAxisX.visible)
            verify(scatter.valueAxisY.visible)
            compare(scatter.valueAxisY.min, 0)
            compare(scatter.valueAxisY.max, Number(domains[3]))
            compare(scatter.timeAxisX.min.getTime(), Conv.msToAxisDate(domains[0]).getTime())
            compare(scatter.timeAxisX.max.getTime(), Conv.msToAxisDate(domains[1]).getTime())
            fuzzyCompare(Math.max.apply(null, ys(series)), 370 / 9.81, 1e-9)
        }

        function test_filter_does_not_narrow_the_chart() {
            TableModel.filter(["", "", "2", "2", "", "", "", "", "", "", "", "", "", ""], false)
            compare(TableModel.rowCount(), 5)
            scatter.reload()
            compare(scatter.points, 12)
        }

        function test_shown_again_it_reflects_corrections() {
            verify(TableModel.setData(TableModel.index(0, 7), "50", Qt.EditRole))   // gross weight, t
            scatter.visible = false
            scatter.visible = true
            fuzzyCompare(Math.max.apply(null, ys(scatter.chart.series(0))), 50, 1e-9)
        }

        function test_speed_per_lane_preset() {
            mouseClick(scatter.speedPreset)
            compare(scatter.lanes, ["All", "1", "2"])
            compare(scatter.chart.count, 2)
            compare(scatter.chart.series(0).name, "Lane 1")
            compare(scatter.chart.series(0).count, 7)
            compare(scatter.chart.series(1).name, "Lane 2")
            compare(scatter.chart.series(1).count, 5)
            compare(scatter.legendEntries.length, 2)
            compare(scatter.legendEntries[1].name, "Lane 2")
            fuzzyCompare(Math.min.apply(null, ys(scatter.chart.series(1))), 68.4, 1e-9)
        }

        function test_single_axle_groups_preset() {
            scatter.laneChoice.currentIndex = 2
            mouseClick(scatter.steeringPreset)
            compare(scatter.chart.count, 1)
            compare(scatter.points, 25)                   // every group of one axle in the file
            verify(scatter.timeAxisX.visible)
            compare(scatter.legendEntries.length, 0)
        }

        function test_one_lane_and_value_axes() {
            scatter.xChoice.currentIndex = scatter.indexOfPath(scatter.quantities, "wim/v")
            scatter.yChoice.currentIndex = scatter.indexOfPath(scatter.yQuantities, "wim/cls")
            scatter.laneChoice.currentIndex = 2           // lane 2
            scatter.reload()
            compare(scatter.points, 5)
            verify(!scatter.timeAxisX.visible)
            verify(scatter.valueAxisX.visible)
            verify(scatter.valueAxisX.min < 68.4 && scatter.valueAxisX.max > 108)
            verify(scatter.valueAxisY.min < 10 && scatter.valueAxisY.max > 110)
        }

        function test_point_counts_are_grouped() {
            var cases = [
                { points: 1234567, drawn: 1234567, sampled: false, texts: ["1234567"] },
                { points: 100000, drawn: 5158, sampled: false, texts: ["100000", "5158"] },
                { points: 2500000, drawn: 200000, sampled: true, texts: ["2500000", "200000"] }
            ]
            for (var i = 0; i < cases.length; ++i) {
                var c = cases[i]
                scatter.points = c.points
                scatter.drawn = c.drawn
                scatter.sampled = c.sampled
                var text = scatter.pointCount.text
                for (var j = 0; j < c.texts.length; ++j)
                    verify(text.indexOf(Conv.grouped(Number(c.texts[j]))) >= 0, text)
                // only a locale that groups digits can tell a grouped count from a plain one
                if (Conv.grouped(1234567) !== "1234567")
                    verify(text.indexOf(c.texts[0]) < 0, text + " shows the count without grouping")
            }
            scatter.reload()
        }
    }
}
