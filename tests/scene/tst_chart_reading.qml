import QtQuick 2.15
import QtTest 1.15
import QtCharts 2.15
import "../../scene/custom_ui"

// A large document's chart data is read off the GUI thread: the tab shows the read with its
// count and Cancel, draws once the data is kept, and after a cancel offers to read it again.
// The fixture stands in for a large file by lowering the size from which the read is used.
Item {
    id: window
    width: 1200
    height: 700

    ScatterTab {
        id: scatter
        anchors.fill: parent
        gridFrom: 5
        totalCount: 12
    }

    TestCase {
        name: "ChartReading"
        when: windowShown

        function init() {
            TableModel.tasks.setBackgroundFrom("chart", 5)
            verify(TableModel.update(Fixtures.freshCopy()))
        }

        function test_the_read_runs_then_the_chart_is_drawn() {
            scatter.preset("wim/ts", "wim/gvw", false)
            verify(scatter.reading)
            verify(TableModel.tasks.busy)
            compare(scatter.chart.count, 0)
            verify(findChild(scatter, "chartProgress").visible)
            verify(TableModel.tasks.current.text.indexOf("Reading chart data") === 0, TableModel.tasks.current.text)
            tryVerify(function () { return !scatter.reading && scatter.drawing === null })
            // the lanes were read first, then the chosen quantities
            verify(TableModel.chart.chartDataKept("wim/lane", "wim/ts"))
            verify(TableModel.chart.chartDataKept("wim/ts", "wim/gvw"))
            compare(scatter.points, 12)
            verify(scatter.chart.count > 0)
            verify(!findChild(scatter, "chartProgress").visible)
            // kept: a preset of the same quantities per lane draws at once
            scatter.preset("wim/ts", "wim/gvw", true)
            verify(!scatter.reading)
            tryVerify(function () { return scatter.drawing === null })
            compare(scatter.chart.series(0).name, "Lane 1")
        }

        function test_a_cancelled_read_is_offered_again() {
            scatter.preset("wim/ts", "wim/v", false)
            verify(scatter.reading)
            TableModel.tasks.cancel()
            tryCompare(scatter, "reading", false)
            compare(scatter.readError, "Reading chart data cancelled")
            compare(scatter.chart.count, 0)
            var again = findChild(scatter, "readAgain")
            verify(again.visible)
            compare(findChild(scatter, "readingLabel").text, "Reading chart data cancelled")
            mouseClick(again)
            tryVerify(function () { return !scatter.reading && scatter.drawing === null && scatter.chart.count > 0 })
            compare(scatter.points, 12)
            verify(!again.visible)
        }

        function test_another_task_is_waited_for() {
            TableModel.tasks.setBackgroundFrom("sort", 5)
            verify(TableModel.tasks.sort(7).running)
            TableModel.tasks.setBackgroundFrom("sort", 100000)
            scatter.preset("wim/ts", "1", false)
            verify(scatter.waitingForTask)
            verify(!scatter.reading)
            tryVerify(function () {
                return !scatter.waitingForTask && !scatter.reading && scatter.drawing === null && scatter.chart.count > 0
            })
            verify(TableModel.chart.chartDataKept("wim/ts", "1"))
        }
    }
}
