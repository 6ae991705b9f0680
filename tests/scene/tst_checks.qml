import QtQuick 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// The checks in the table tab: stepping with F3, correcting with Enter, the panel's ticks and
// "Show only these", the row marks and the site-health tab.
Item {
    id: window
    width: 1600
    height: 1000

    TableTab {
        id: tab
        anchors.fill: parent
    }

    SignalSpy {
        id: refusedSpy
        target: tab
        signalName: "refused"
    }

    SignalSpy {
        id: toldSpy
        target: tab
        signalName: "told"
    }

    // cancels each check of the whole document as it starts, as the operator's Cancel would
    Connections {
        id: canceller
        target: TableModel.tasks
        enabled: false
        function onBusyChanged() {
            if ((TableModel.tasks.current !== null && TableModel.tasks.current.kind === "check"))
                TableModel.tasks.cancel()
        }
    }

    TestCase {
        name: "Checks"
        when: windowShown

        property string path

        function init() {
            path = Fixtures.sampleCopy()
            verify(TableModel.update(path))
            TableModel.selectedRow = 0
            tab.filterPanel.reset()
            refusedSpy.clear()
            tab.tableView.forceActiveFocus()
            waitForRendering(tab)
        }

        // A cancelled first check of a large document leaves no counts, and says so; Run checks
        // starts it again.
        function test_cancelled_checks_can_be_run_again() {
            var runButton = findChild(tab.checksPanel, "runChecks")
            var unclassified = count("unclassified")
            verify(unclassified > 0)
            verify(!runButton.visible)
            var bound = TableModel.tasks.backgroundFrom("check")
            try {
                TableModel.tasks.setBackgroundFrom("check", 100)
                canceller.enabled = true
                verify(TableModel.update(path))
                tryVerify(function () { return tab.checksPanel.incomplete }, 5000)
                verify(!TableModel.checks.findingsComplete())
                verify(runButton.visible)
                verify(!findChild(tab.checksPanel, "checkList").visible)
                compare(count("unclassified"), 0)
                canceller.enabled = false
                mouseClick(runButton)
                tryVerify(function () { return !(TableModel.tasks.current !== null && TableModel.tasks.current.kind === "check") && TableModel.checks.findingsComplete() }, 30000)
                compare(count("unclassified"), unclassified)
                verify(!runButton.visible)
                verify(findChild(tab.checksPanel, "checkList").visible)
            } finally {
                canceller.enabled = false
                TableModel.tasks.setBackgroundFrom("check", bound)
            }
        }

        // the checks as the panel lists them
        function checkList() {
            var list = []
            for (var i = 0; i < TableModel.checks.rowCount(); ++i)
                list.push(TableModel.checks.get(i))
            return list
        }

        function tickOnly(ids) {
            var list = checkList()
            var view = findChild(tab.checksPanel, "checkList")
            for (var i = 0; i < list.length; ++i) {
                view.positionViewAtIndex(i, ListView.Contain)
                var button = findChild(tab.checksPanel, "check_" + list[i].id)
                verify(button !== null, list[i].id)
                if (button.checked !== (ids.indexOf(list[i].id) >= 0))
                    mouseClick(button)
            }
            for (i = 0; i < list.length; ++i)
                compare(TableModel.checks.get(i).included, ids.indexOf(list[i].id) >= 0, list[i].id)
        }

        function count(id) {
            var list = checkList()
            for (var i = 0; i < list.length; ++i)
                if (list[i].id === id)
                    return list[i].count
            return -1
        }

        // Every planted record of the sample with two keys each: F3 to it, Enter to correct it.
        function test_two_keys_per_planted_record() {
            tickOnly(["ghost-axle", "two-vehicles"])
            compare(count("ghost-axle") + count("two-vehicles"), 10)
            TableModel.selectedRow = -1
            for (var i = 0; i < 10; ++i) {
                keyClick(Qt.Key_F3)
                verify(TableModel.selectedRow >= 0, "step " + i)
                verify(tab.metaInfo.findingsView.suggested !== "", "step " + i)
                keyClick(Qt.Key_Return)
                compare(tab.editRow, -1, "Enter corrected rather than opened an editor")
            }
            compare(refusedSpy.count, 0)
            compare(count("ghost-axle"), 0)
            compare(count("two-vehicles"), 0)
            compare(TableModel.rowCount(), 405)  // five divisions

            var byKeys = path.replace("sample.swd", "by_keys.swd")
            var byOperations = path.replace("sample.swd", "by_operations.swd")
            verify(TableModel.save_as(byKeys, false))
            verify(Fixtures.correctedByOperations(path, ["ghost-axle", "two-vehicles"], byOperations))
            compare(Fixtures.readText(byKeys), Fixtures.readText(byOperations))
        }

        // Round the end of the view the step says so in the status line; a step within it, or
        // the first one with nothing selected, says nothing.
        function test_a_step_round_the_end_says_so() {
            tickOnly(["ghost-axle"])
            var first = TableModel.checks.nextFinding(-1, false)
            var last = TableModel.checks.nextFinding(-1, true)
            verify(first >= 0 && last > first, first + ", " + last)
            var cases = [
                {from: last, modifiers: Qt.NoModifier, to: first, told: "Back at the first finding"},
                {from: first, modifiers: Qt.ShiftModifier, to: last, told: "Back at the last finding"},
                {from: -1, modifiers: Qt.NoModifier, to: first, told: ""},
                {from: -1, modifiers: Qt.ShiftModifier, to: last, told: ""},
                {from: first, modifiers: Qt.NoModifier, to: TableModel.checks.nextFinding(first, false), told: ""},
                {from: last, modifiers: Qt.ShiftModifier, to: TableModel.checks.nextFinding(last, true), told: ""},
            ]
            for (var i = 0; i < cases.length; ++i) {
                var c = cases[i]
                TableModel.selectedRow = c.from
                toldSpy.clear()
                keyClick(Qt.Key_F3, c.modifiers)
                compare(TableModel.selectedRow, c.to, "case " + i)
                compare(toldSpy.count, c.told === "" ? 0 : 1, "case " + i)
                if (c.told !== "")
                    compare(toldSpy.signalArguments[0][0], c.told, "case " + i)
            }
        }

        function test_enter_without_a_step_still_edits() {
            TableModel.selectedRow = TableModel.checks.nextFinding(-1, false)
            keyClick(Qt.Key_Return)
            compare(tab.editRow, TableModel.selectedRow)
            keyClick(Qt.Key_Escape)
        }

        function test_steps_back_and_marks_rows() {
            tickOnly(["ghost-axle"])
            TableModel.selectedRow = -1
            keyClick(Qt.Key_F3, Qt.ShiftModifier)
            var last = TableModel.selectedRow
            verify(last > 0)
            var cell = null
            tryVerify(function () {
                cell = findChild(tab.tableView, "cell_" + last + "_0")
                return cell !== null && cell.visible
            })
            tryCompare(findChild(findChild(tab.tableView, "marks_" + last), "findingMark"), "visible", true)
            var tip = tab.cellToolTip(last, 0)
            verify(tip.indexOf("Ghost axle: axle 2 weighs") === 0, tip)
            var reasons = findChild(tab.metaInfo, "finding_ghost-axle")
            verify(reasons !== null)
            verify(reasons.text.indexOf("without it the vehicle is class 20, C2") > 0, reasons.text)
        }

        // A sort that takes the selected vehicle to the end of the view scrolls there: the marks
        // of the rows in sight are made (not of every row on the way), each is drawn on its row,
        // and only the rows with a finding carry its mark.
        function test_marks_stay_on_their_rows_when_a_sort_scrolls_the_table() {
            var view = tab.tableView
            TableModel.selectedRow = TableModel.checks.nextFinding(-1, false)
            verify(TableModel.selectedRow >= 0 && TableModel.selectedRow < 150, TableModel.selectedRow)
            tab.sortBy(0)
            waitForRendering(tab)
            var layer = findChild(view, "cellMarks")
            var made = layer.rowsMade
            tab.sortBy(0)   // latest first: the vehicle goes near the end
            verify(TableModel.selectedRow > 250, TableModel.selectedRow)
            waitForRendering(tab)
            verify(view.contentY > 200 * tab.rowHeight, view.contentY)
            // the rows in sight, after the rows at the top the new list began with
            verify(layer.rowsMade - made < 4 * view.height / tab.rowHeight, layer.rowsMade - made)
            var first = Math.ceil(view.contentY / tab.rowHeight)
            var last = Math.floor((view.contentY + view.height) / tab.rowHeight) - 1
            var found = 0
            for (var row = first; row <= last; ++row) {
                var marks = findChild(view, "marks_" + row)
                verify(marks !== null, "row " + row)
                compare(marks.mapToItem(view.contentItem, 0, 0).y, row * tab.rowHeight, "row " + row)
                var finding = TableModel.checks.findings(row).length > 0
                compare(findChild(marks, "findingMark").visible, finding, "row " + row)
                if (finding)
                    ++found
            }
            verify(found > 0 && found < last - first + 1, "the case needs rows with and without findings")
        }

        function test_show_only_these_with_the_filter_limits() {
            tickOnly(["ghost-axle", "two-vehicles"])
            mouseClick(findChild(tab.checksPanel, "onlyFindings"))
            compare(TableModel.rowCount(), 10)
            tab.filterPanel.quantities[1].field.lower.text = "2"
            tab.filterPanel.quantities[1].field.upper.text = "2"
            verify(tab.filterPanel.apply())
            compare(TableModel.rowCount(), 3)
            // a tick taken away narrows at once
            findChild(tab.checksPanel, "checkList").positionViewAtIndex(3, ListView.Contain)
            mouseClick(findChild(tab.checksPanel, "check_two-vehicles"))
            compare(TableModel.rowCount(), 2)
            mouseClick(findChild(tab.checksPanel, "onlyFindings"))
            verify(TableModel.rowCount() > 100)
        }

        // At 1024 px the correction of a two-vehicle record is longer than its button.
        function test_long_correction_wraps_and_its_tooltip_repeats_it() {
            window.width = 1024
            tickOnly(["two-vehicles"])
            TableModel.selectedRow = -1
            keyClick(Qt.Key_F3)
            var view = tab.metaInfo.findingsView
            var button = findChild(view, "applySuggestion")
            verify(button.visible)
            var label = button.contentItem
            compare(label.text, view.suggestionText)
            compare(label.textFormat, Text.PlainText)
            verify(label.implicitWidth > label.width, "the case needs a text wider than the button")
            verify(label.lineCount > 1 && !label.truncated)
            verify(button.height >= label.implicitHeight + button.topPadding + button.bottomPadding - 1)
            verify(button.tipText.indexOf(view.suggestionText) >= 0, button.tipText)
            window.width = 1600
        }

        // At 1024 px the checks do not fit beside the buttons: a grabbable scrollbar, and each
        // check comes into view when Tab gives it the focus.
        function test_every_check_is_reachable_at_1024() {
            window.width = 1024
            waitForRendering(tab)
            var view = findChild(tab.checksPanel, "checkList")
            verify(view.contentWidth > view.width, "the case needs checks that do not fit")
            var bar = findChild(tab.checksPanel, "checkScrollBar")
            verify(bar.visible && bar.height >= 8)
            var list = checkList()
            view.positionViewAtBeginning()
            for (var i = 0; i < list.length; ++i) {
                var button = findChild(tab.checksPanel, "check_" + list[i].id)
                verify(button !== null, list[i].id)
                button.forceActiveFocus(Qt.TabFocusReason)
                verify(button.x >= view.contentX - 1 && button.x + button.width <= view.contentX + view.width + 1,
                       list[i].id + " is out of view")
            }
            window.width = 1600
        }
    }
}
