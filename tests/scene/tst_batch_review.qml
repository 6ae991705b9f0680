import QtQuick 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// The log of `swdtool fix` reviewed beside the table: F3 steps through its vehicles while the
// panel is open (the findings have it again once it closes), and one correction is undone.
Item {
    id: window
    width: 1600
    height: 1000

    TableTab {
        id: tab
        anchors.fill: parent
    }

    BatchReview {
        id: review
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 460
        z: 6
    }

    SignalSpy {
        id: refusedSpy
        target: review
        signalName: "refused"
    }

    TestCase {
        name: "BatchReview"
        when: windowShown

        property string folder

        function init() {
            folder = Fixtures.fixedSample("ghost-axle,two-vehicles")
            verify(folder !== "")
            refusedSpy.clear()
        }

        function cleanup() {
            TableModel.batch.close()
        }

        function entryOf(check) {
            for (var i = 0; i < TableModel.batch.count; ++i) {
                var e = TableModel.batch.entry(i)
                if (e.check === check && e.result === "corrected")
                    return i
            }
            return -1
        }

        function test_f3_steps_the_log_and_a_correction_is_undone() {
            verify(TableModel.update(folder + "/fixed.swd"))
            TableModel.selectedRow = 0
            tab.tableView.forceActiveFocus()
            verify(!review.visible)
            verify(review.openLog(folder + "/fix.jsonl"))
            verify(review.visible)
            waitForRendering(review)
            compare(review.current, 0)
            compare(TableModel.selectedRow, TableModel.batch.rowOfEntry(0))

            // From the table too: the findings' F3 waits while the panel is open.
            keyClick(Qt.Key_F3)
            compare(review.current, 1)
            compare(TableModel.selectedRow, TableModel.batch.rowOfEntry(1))
            keyClick(Qt.Key_F3, Qt.ShiftModifier)
            keyClick(Qt.Key_F3, Qt.ShiftModifier)
            compare(review.current, TableModel.batch.count - 1)

            var division = entryOf("two-vehicles")
            verify(division >= 0)
            review.show(division)
            var details = findChild(review, "batchReviewDetails")
            verify(details.text.indexOf("part 2: ") >= 0)
            compare(details.textFormat, Text.PlainText)
            var undo = findChild(review, "batchReviewUndo")
            verify(undo.enabled)
            var rows = TableModel.rowCount()
            mouseClick(undo)
            compare(refusedSpy.count, 0)
            compare(TableModel.rowCount(), rows - 1)
            compare(TableModel.selectedRow, TableModel.batch.rowOfEntry(division))
            verify(TableModel.history.canUndo)
            verify(TableModel.history.undoText.indexOf("undoing the batch correction") === 0)
            tryVerify(function () { return !undo.enabled })
            verify(details.text.indexOf("undone here") >= 0)

            // Closed, F3 steps the findings again.
            mouseClick(findChild(review, "batchReviewClose"))
            verify(!review.visible)
            var next = TableModel.checks.nextFinding(TableModel.selectedRow, false)
            verify(next >= 0)
            tab.tableView.forceActiveFocus()
            keyClick(Qt.Key_F3)
            compare(TableModel.selectedRow, next)
        }

        // Read beside the file the batch read, the log does not fit: the window says why.
        function test_a_log_that_does_not_fit_is_told_with_its_cause() {
            verify(TableModel.update(folder + "/sample.swd"))
            verify(!review.openLog(folder + "/fix.jsonl"))
            compare(refusedSpy.count, 1)
            verify(refusedSpy.signalArguments[0][1].indexOf("The log does not fit this file") >= 0)
            verify(refusedSpy.signalArguments[0][2].indexOf("the log's line of vehicle 82 says") >= 0)
            verify(!review.visible)
        }
    }
}
