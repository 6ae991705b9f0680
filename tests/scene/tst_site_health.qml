import QtQuick 2.15
import QtTest 1.15
import QtCharts 2.15
import "../../scene/custom_ui"

// A large document's site health is read off the GUI thread: the tab shows the read with its
// count and Cancel, shows the figures once they are kept, and after a cancel offers to read them
// again. The fixture stands in for a large file by lowering the size from which the read is used.
Item {
    id: window
    width: 1200
    height: 700

    SiteHealthTab {
        id: tab
        anchors.fill: parent
        visible: false
        totalCount: 12
    }

    SignalSpy {
        id: busy
        target: TableModel.tasks
        signalName: "busyChanged"
    }

    TestCase {
        name: "SiteHealthReading"
        when: windowShown

        function init() {
            tab.visible = false
            TableModel.tasks.setBackgroundFrom("health", 5)
            tab.readError = ""
            verify(TableModel.update(Fixtures.freshCopy()))
        }

        function same(a, b) {
            compare(JSON.stringify(a), JSON.stringify(b))
        }

        function test_the_read_runs_then_the_figures_are_shown() {
            verify(!TableModel.health.siteHealthKept())
            tab.visible = true
            verify(tab.reading)
            verify(findChild(tab, "healthProgress").visible)
            verify(!findChild(tab, "steeringChart").visible)
            verify(TableModel.tasks.current.text.indexOf("Reading site health") === 0, TableModel.tasks.current.text)
            tryVerify(function () { return tab.shown })
            verify(TableModel.health.siteHealthKept())
            verify(tab.health.days.length > 0)
            same(tab.health, TableModel.health.siteHealth())
            verify(findChild(tab, "steeringChart").visible)
            verify(!findChild(tab, "healthProgress").visible)
            // kept: shown again at once, and after a new view of the same document
            tab.visible = false
            tab.visible = true
            verify(tab.shown && !TableModel.tasks.busy)
            TableModel.sort(7)
            verify(tab.shown && !TableModel.tasks.busy)
            same(tab.health, TableModel.health.siteHealth())
        }

        function test_a_document_arriving_while_shown_is_read_in_the_background() {
            tab.visible = true
            tryVerify(function () { return tab.shown })
            // the owner counts the new document's vehicles only after its notices
            tab.totalCount = 0
            busy.clear()
            verify(TableModel.update(Fixtures.freshCopy()))
            tryVerify(function () { return tab.shown })
            compare(busy.count, 2)  // read as a task
            verify(tab.health.days.length > 0)
            tab.totalCount = 12
        }

        function test_a_cancelled_read_is_offered_again() {
            tab.visible = true
            verify(tab.reading)
            TableModel.tasks.cancel()
            tryCompare(tab, "reading", false)
            compare(tab.readError, "Reading site health cancelled")
            compare(findChild(tab, "readingLabel").text, "Reading site health cancelled")
            verify(!findChild(tab, "steeringChart").visible)
            var again = findChild(tab, "readAgain")
            verify(again.visible)
            mouseClick(again)
            tryVerify(function () { return tab.shown })
            verify(!again.visible)
            verify(tab.health.days.length > 0)
        }

        // a check's end announces new findings before the task has ended
        function test_another_task_is_waited_for_data() {
            return [
                { tag: "sort", start: function () { return TableModel.tasks.sort(7).running } },
                { tag: "checks", start: function () { return TableModel.tasks.check().running } }
            ]
        }

        function test_another_task_is_waited_for(data) {
            TableModel.tasks.setBackgroundFrom("sort", 5)
            TableModel.tasks.setBackgroundFrom("check", 5)
            verify(data.start())
            TableModel.tasks.setBackgroundFrom("sort", 100000)
            TableModel.tasks.setBackgroundFrom("check", 50000)
            tab.visible = true
            verify(tab.waitingForTask)
            verify(!tab.reading)
            compare(findChild(tab, "readingLabel").text, "The site's health is read once the running task is done.")
            tryVerify(function () { return tab.shown })
            verify(!TableModel.tasks.busy)
            verify(TableModel.health.siteHealthKept())
            verify(tab.health.days.length > 0)
        }

        function test_a_small_document_is_read_at_once() {
            TableModel.tasks.setBackgroundFrom("health", 13)
            tab.visible = true
            verify(tab.shown && !TableModel.tasks.busy)
            verify(tab.health.days.length > 0)
        }
    }
}
