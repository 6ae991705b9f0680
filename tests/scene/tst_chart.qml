import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// The chart answers the pointer: a click selects the vehicle (offering to clear a filter that
// hides it), hover shows values, wheel and band zoom, reset, PNG export, density shades.
Item {
    id: window
    width: 1280
    height: 720

    Workspace {
        id: workspace
        anchors.fill: parent
    }

    TestCase {
        name: "Chart"
        when: windowShown

        property var scatter: workspace.scatterTab
        property var overlay: workspace.scatterTab.overlay

        function init() {
            workspace.openFile(Fixtures.freshCopy())
            tryCompare(workspace, "busy", false)
            workspace.tabBar.currentIndex = 1
            scatter.preset("wim/ts", "wim/gvw", false)
            scatter.resetZoom()
            tryVerify(function () { return overlay.grid !== null })
        }

        function cleanup() {
            workspace.hiddenQuestion.close()
            tryCompare(workspace.hiddenQuestion, "visible", false)
            workspace.tabBar.currentIndex = 0
        }

        // where point i of the first series lies, in the overlay
        function spot(i) {
            var series = scatter.chart.series(0)
            var p = scatter.chart.mapToPosition(series.at(i), series)
            return { x: p.x - overlay.x, y: p.y - overlay.y, value: series.at(i) }
        }

        function selectedWeight() {
            return Number(TableModel.data(TableModel.index(TableModel.selectedRow, 7), Qt.DisplayRole)).toFixed(2)
        }

        function test_a_file_opened_while_the_chart_is_shown_is_drawn() {
            compare(scatter.points, 12)
            workspace.openFile(Fixtures.sampleCopy())
            tryCompare(workspace, "busy", false)
            compare(workspace.tabBar.currentIndex, 1)
            tryVerify(function () { return scatter.points > 12 && scatter.drawing === null })
            compare(scatter.points, TableModel.getAllDataByKeys("wim/ts", "wim/gvw", "All")[0].length)
        }

        function test_the_chart_says_the_filter_does_not_apply() {
            compare(scatter.scopeLabel.text, "all 12 vehicles; the table's filter does not apply")
        }

        function test_a_click_selects_the_vehicle() {
            for (var i = 0; i < 3; ++i) {
                var p = spot(i)
                mouseClick(overlay, p.x, p.y, Qt.LeftButton, Qt.NoModifier, 500)
                compare(selectedWeight(), Number(p.value.y).toFixed(2))
            }
            compare(workspace.tabBar.currentIndex, 1)     // the chart stays unless asked
            scatter.showTable.checked = true
            var q = spot(4)
            mouseClick(overlay, q.x, q.y, Qt.LeftButton, Qt.NoModifier, 500)
            compare(workspace.tabBar.currentIndex, 0)
            compare(selectedWeight(), Number(q.value.y).toFixed(2))
            scatter.showTable.checked = false
        }

        function test_a_vehicle_the_filter_hides_is_offered() {
            var panel = workspace.tableTab.filterPanel
            panel.quantities[1].field.lower.text = "9"    // lane 9: no vehicle
            verify(panel.apply())
            compare(TableModel.rowCount(), 0)
            var p = spot(0)
            mouseClick(overlay, p.x, p.y, Qt.LeftButton, Qt.NoModifier, 500)
            tryCompare(workspace.hiddenQuestion, "opened", true)
            keyClick(Qt.Key_Return)                       // clear the filter
            tryCompare(workspace.hiddenQuestion, "visible", false)
            compare(TableModel.rowCount(), 12)
            compare(selectedWeight(), Number(p.value.y).toFixed(2))
        }

        function test_hover_names_the_values() {
            var p = spot(1)
            mouseMove(overlay, p.x + 3, p.y + 3)
            mouseMove(overlay, p.x, p.y)
            tryVerify(function () { return overlay.hoverText !== "" })
            verify(overlay.hoverText.indexOf("Gross weight (t): " + Number(p.value.y).toFixed(2)) >= 0, overlay.hoverText)
            verify(overlay.hoverText.indexOf("1 vehicle here") >= 0, overlay.hoverText)
            mouseMove(overlay, -50, -50)
        }

        function test_wheel_band_pan_and_reset() {
            var before = { min: scatter.valueAxisY.min, max: scatter.valueAxisY.max }
            mouseWheel(overlay, overlay.width / 2, overlay.height / 2, 0, 120)
            verify(scatter.valueAxisY.max - scatter.valueAxisY.min < before.max - before.min)
            scatter.resetZoom()
            compare(scatter.valueAxisY.min, before.min)
            compare(scatter.valueAxisY.max, before.max)

            mousePress(overlay, 100, 100, Qt.RightButton)
            mouseMove(overlay, 150, 150, -1, Qt.RightButton)
            mouseMove(overlay, 200, 200, -1, Qt.RightButton)
            mouseRelease(overlay, 200, 200, Qt.RightButton)
            verify(scatter.valueAxisY.max - scatter.valueAxisY.min < (before.max - before.min) / 2)

            var zoomed = scatter.valueAxisY.min
            mousePress(overlay, 300, 300)
            mouseMove(overlay, 300, 330, -1, Qt.LeftButton)
            mouseMove(overlay, 300, 360, -1, Qt.LeftButton)
            mouseRelease(overlay, 300, 360)
            verify(scatter.valueAxisY.min !== zoomed)     // dragged: panned, nothing chosen
            mouseClick(findChild(scatter, "resetZoomButton"))
            compare(scatter.valueAxisY.max, before.max)
        }

        function test_density_counts_every_vehicle() {
            var total = 0
            for (var i = 0; i < overlay.grid.counts.length; ++i)
                total += Number(overlay.grid.counts[i])
            compare(total, scatter.points)
            verify(findChild(overlay, "density") !== null)
        }

        function test_export_png() {
            var target = Fixtures.freshCopy().replace("week.swd", "chart.png")
            scatter.exportPng(target)
            tryVerify(function () { return Fixtures.exists(target) })
        }
    }
}
