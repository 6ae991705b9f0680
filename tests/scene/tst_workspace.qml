import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// Opening, saving, the unsaved-corrections marker and question, with the real model.
Item {
    id: window
    width: 1700
    height: 950

    Workspace {
        id: workspace
        anchors.fill: parent
    }

    TestCase {
        id: testCase
        name: "Workspace"
        when: windowShown

        property string path

        function open(path) {
            workspace.openFile(path)
            verify(workspace.busy)
            tryCompare(workspace, "busy", false)
        }

        function init() {
            path = Fixtures.freshCopy()
            open(path)
            compare(workspace.dirty, false)
        }

        function cleanup() {
            workspace.notice.close()
            workspace.saveQuestion.close()
            tryCompare(workspace.notice, "visible", false)
            tryCompare(workspace.saveQuestion, "visible", false)
        }

        function editFirstWeight(text) {
            var cell = null
            tryVerify(function () {
                cell = findChild(workspace.tableTab.tableView, "cell_0_8")
                return cell !== null
            })
            mouseDoubleClickSequence(cell)
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
            keyClick(Qt.Key_Return)
        }

        function count(text, part) {
            return text.split(part).length - 1
        }

        function test_open_shows_the_file() {
            compare(TableModel.rowCount(), 12)
            compare(TableModel.selectedRow, 0)
            compare(workspace.countLabel.text, "12 of 12 vehicles")
            compare(workspace.tableTab.filterPanel.countText, "12 of 12 vehicles")
            compare(workspace.windowTitle, "week.swd \u2014 wimdesk")
            compare(workspace.pathLabel.text, path)
            verify(!workspace.notice.visible)
        }

        // Opened from a control that goes away (the start page's button), the keys still work
        // in the table at once.
        function test_the_keys_go_to_the_table_after_opening() {
            workspace.saveButton.forceActiveFocus()
            open(Fixtures.freshCopy())
            verify(workspace.tableTab.tableView.activeFocus)
            keyClick(Qt.Key_Down)
            compare(TableModel.selectedRow, 1)
        }

        // The chart's read shows its bar over the chart, and the status line's stays away.
        function test_one_bar_for_the_chart_read() {
            var scatter = workspace.scatterTab
            var footer = findChild(workspace, "footerProgress")
            var gridFrom = scatter.gridFrom
            scatter.gridFrom = 5
            TableModel.tasks.setBackgroundFrom("chart", 5)
            try {
                workspace.tabBar.currentIndex = 1
                scatter.preset("wim/ts", "wim/gvw", false)
                verify(scatter.reading)
                verify(findChild(scatter, "chartProgress").visible)
                verify(!footer.visible)
                tryVerify(function () { return !scatter.reading && scatter.drawing === null })
            } finally {
                scatter.gridFrom = gridFrom
                TableModel.tasks.setBackgroundFrom("chart", 5000)
                workspace.tabBar.currentIndex = 0
            }
        }

        // The fixture counts as large here, so the header and Apply go through the background
        // tasks; their results must be those of the synchronous calls.
        function test_large_documents_sort_and_filter_in_the_background() {
            var tab = workspace.tableTab
            var panel = tab.filterPanel
            var footer = findChild(workspace, "footerProgress")
            TableModel.tasks.setBackgroundFrom("sort", 5)
            TableModel.tasks.setBackgroundFrom("filter", 5)
            try {
                tab.sortBy(7)
                verify(TableModel.tasks.busy)
                verify(footer.visible)
                tryCompare(TableModel.tasks, "busy", false)
                compare(TableModel.sortedColumn(), "wim/gvw")
                compare(tab.sortColumn, 7)
                compare(tab.sortAscending, true)
                for (var row = 1; row < 12; ++row)
                    verify(parseFloat(TableModel.data(TableModel.index(row - 1, 7))) <=
                           parseFloat(TableModel.data(TableModel.index(row, 7))), "row " + row)
                tab.sortBy(7)
                tryCompare(TableModel.tasks, "busy", false)
                compare(tab.sortAscending, false)
                compare(String(TableModel.data(TableModel.index(0, 7))), "37.72")

                panel.quantities[3].field.lower.text = "80"   // km/h
                panel.applyButton.clicked()
                verify(TableModel.tasks.busy)
                tryCompare(TableModel.tasks, "busy", false)
                compare(TableModel.rowCount(), 8)
                compare(panel.countText, "8 of 12 vehicles")
                for (row = 0; row < 8; ++row)
                    verify(parseFloat(TableModel.data(TableModel.index(row, 3))) >= 80)
                verify(!workspace.notice.visible)

                // Only the vehicles with findings, narrowed in the background too.
                var only = findChild(tab.checksPanel, "onlyFindings")
                mouseClick(only)
                verify(TableModel.tasks.busy)
                tryCompare(TableModel.tasks, "busy", false)
                verify(TableModel.rowCount() > 0 && TableModel.rowCount() < 8, TableModel.rowCount())
                for (row = 0; row < TableModel.rowCount(); ++row)
                    verify(TableModel.checks.findings(row).length > 0, "row " + row)
                mouseClick(only)
                tryCompare(TableModel.tasks, "busy", false)
                compare(TableModel.rowCount(), 8)

                // A vehicle the filter hides, chosen on the chart: shown once the background
                // filter is cleared, then selected.
                var hidden = 0
                for (var id = 1; id <= 12 && hidden === 0; ++id)
                    if (TableModel.rowOfVehicle(id) < 0)
                        hidden = id
                verify(hidden > 0)
                verify(!workspace.selectVehicle(hidden, false))
                tryCompare(workspace.hiddenQuestion, "opened", true)
                workspace.hiddenQuestion.accept()
                verify(TableModel.tasks.busy)
                tryCompare(workspace.hiddenQuestion, "visible", false)
                tryCompare(TableModel.tasks, "busy", false)
                compare(TableModel.rowCount(), 12)
                compare(TableModel.selectedRow, TableModel.rowOfVehicle(hidden))
            } finally {
                TableModel.tasks.setBackgroundFrom("sort", 100000)
                TableModel.tasks.setBackgroundFrom("filter", 100000)
                panel.quantities[3].field.lower.text = ""
                workspace.flashText = ""
            }
        }

        function test_file_that_cannot_be_opened_says_why() {
            open(Fixtures.freshCopy(false))               // no catalogue beside it
            verify(workspace.notice.visible)
            verify(workspace.notice.text.indexOf("could not be opened") >= 0, workspace.notice.text)
            verify(workspace.notice.text.indexOf("vehicle_classes.conf") >= 0, workspace.notice.text)
            compare(workspace.openedPath, path)           // the open file stays
            compare(TableModel.rowCount(), 12)
        }

        // Held while it reads, the open shows its bar; its Cancel stays where it is while the
        // count grows, and a cancelled open says so and keeps the file open before it.
        function test_cancelled_opening_says_so_and_keeps_the_file() {
            var said = []
            var record = function () { said.push(workspace.flashText) }
            var footer = findChild(workspace, "footerProgress")
            var cancel = findChild(footer, "progressCancel")
            var label = findChild(footer, "progressText")
            Fixtures.holdAt("opening")
            try {
                workspace.openFile(Fixtures.sampleCopy())
                Fixtures.waitHeld()
                tryCompare(footer, "visible", true)
                var xs = []
                var texts = ["Opening: 9 of 120 vehicles", "Opening: 119,000 of 120,000 vehicles"]
                for (var i = 0; i < texts.length; ++i) {
                    label.text = texts[i]
                    tryVerify(function () { return label.width >= label.implicitWidth })  // laid out
                    xs.push(cancel.mapToItem(workspace, 0, 0).x)
                }
                label.text = Qt.binding(function () { return footer.task ? footer.task.text : "" })
                compare(xs[1], xs[0], "Cancel moved with the text")
                // what the status line was told, kept however long the wait below takes
                workspace.flashTextChanged.connect(record)
                mouseClick(cancel)
            } finally {
                TableModel.tasks.cancel()  // also where the test stopped before its click
                Fixtures.releaseHold()
            }
            tryCompare(workspace, "busy", false)
            workspace.flashTextChanged.disconnect(record)
            verify(said.indexOf("Opening cancelled") >= 0, JSON.stringify(said))
            verify(!workspace.notice.visible)
            compare(workspace.openedPath, path)
            compare(TableModel.getOpenedXmlName(), path)
            compare(TableModel.rowCount(), 12)
            workspace.flashText = ""
        }

        // A file cut off inside its fifth vehicle (on line 10) is told in the operator's words,
        // with the parser's own below them.
        function test_a_cut_off_file_names_its_vehicle() {
            var cut = Fixtures.freshCopy()
            var text = Fixtures.readText(cut)
            var at = -1
            for (var k = 0; k < 5; ++k)
                at = text.indexOf("<vehicle>", at + 1)
            verify(Fixtures.writeText(cut, text.substring(0, text.indexOf("<gvw>", at) + 3)))
            open(cut)
            verify(workspace.notice.visible)
            compare(workspace.notice.text, "The file " + cut + " could not be opened:\n" + cut
                    + ": The file ends in the middle of vehicle 5 (line 10): it may have been cut off while it was written")
            verify(workspace.notice.detail.indexOf("not well-formed XML: line 10: ") === 0, workspace.notice.detail)
            verify(findChild(workspace.notice, "noticeDetail").visible)
            compare(workspace.openedPath, path)
        }

        function test_marker_after_an_edit_goes_after_save() {
            editFirstWeight("10")
            verify(workspace.dirty)
            compare(workspace.windowTitle, "* week.swd \u2014 wimdesk")
            verify(workspace.dirtyLabel.text !== "")
            mouseClick(workspace.saveButton)
            compare(workspace.dirty, false)
            compare(workspace.windowTitle, "week.swd \u2014 wimdesk")
            verify(Fixtures.readText(path).indexOf("<w>98.10000000000001</w>") >= 0)
        }

        // A file that equalisation changed can be saved, but nothing was corrected: the marker
        // says what it is until a correction or a save, and closing asks nothing.
        function test_groups_equalised_on_opening_are_no_correction() {
            var sample = Fixtures.sampleCopy()
            open(sample)
            verify(workspace.dirty)
            verify(workspace.saveButton.enabled)
            compare(workspace.dirtyLabel.text, "Groups equalised, not saved")
            var runs = 0
            workspace.confirmDiscard(function () { runs++ })
            compare(runs, 1)
            verify(!workspace.saveQuestion.visible)

            verify(TableModel.setData(TableModel.index(0, 3), "80"), TableModel.lastError())
            compare(workspace.dirtyLabel.text, "Unsaved corrections")
            workspace.confirmDiscard(function () {})
            tryCompare(workspace.saveQuestion, "opened", true)
            verify(workspace.saveQuestion.text.indexOf("corrections to sample.swd") >= 0, workspace.saveQuestion.text)
            workspace.saveQuestion.reject()
            tryCompare(workspace.saveQuestion, "visible", false)
            verify(workspace.undo())
            compare(workspace.dirtyLabel.text, "Groups equalised, not saved")

            verify(!workspace.save())                     // it says first what it would write
            tryCompare(workspace.saveChecks.equalisedQuestion, "opened", true)
            workspace.saveChecks.equalisedQuestion.accept()
            tryCompare(workspace.saveChecks.equalisedQuestion, "visible", false)
            compare(workspace.dirtyLabel.text, "")
            workspace.notice.close()
            verify(TableModel.setData(TableModel.index(0, 3), "70"))
            verify(workspace.undo())                      // back to what was saved
            compare(workspace.dirtyLabel.text, "")
            verify(workspace.redo())
            compare(workspace.dirtyLabel.text, "Unsaved corrections")
        }

        function test_save_takes_the_cell_being_edited() {
            var cell = null
            tryVerify(function () {
                cell = findChild(workspace.tableTab.tableView, "cell_0_23")
                return cell !== null
            })
            workspace.tableTab.beginEdit(0, 23, "")
            keyClick("x")
            verify(workspace.save())                      // while the editor is open
            compare(workspace.tableTab.editRow, -1)
            compare(workspace.dirty, false)
            verify(Fixtures.readText(path).indexOf("<note>x</note>") >= 0)
        }

        function test_refused_edit_leaves_no_marker() {
            editFirstWeight("ten")
            compare(workspace.dirty, false)
            verify(workspace.notice.visible)
            verify(workspace.notice.text.indexOf("\"ten\"") >= 0, workspace.notice.text)
        }

        function test_axle_edit_marks_and_refusal_is_told() {
            workspace.tableTab.schema.chosenAxle = 0
            workspace.tableTab.schema.deleteAxle()        // a car keeps its two axles
            compare(workspace.dirty, false)
            verify(workspace.notice.visible)
            compare(workspace.notice.text, "Cannot remove that axle")
            workspace.notice.close()
            workspace.tableTab.schema.splitAxle()
            verify(workspace.dirty)
        }

        function test_division_counts_a_vehicle_more() {
            TableModel.selectedRow = 10
            workspace.tableTab.schema.distanceField.text = "4.0"
            workspace.tableTab.schema.divideVehicle()
            verify(workspace.dirty)
            compare(workspace.countLabel.text, "13 of 13 vehicles")
        }

        // a click soon after the one before would count as its double click
        function press(button) {
            mouseClick(button, button.width / 2, button.height / 2, Qt.LeftButton, Qt.NoModifier, 500)
        }

        function test_question_before_corrections_are_lost() {
            editFirstWeight("10")
            var runs = 0
            var action = function () { runs++ }
            var question = workspace.saveQuestion

            workspace.confirmDiscard(action)
            tryCompare(question, "opened", true)
            press(question.standardButton(Dialog.Cancel))
            tryCompare(question, "visible", false)
            compare(runs, 0)
            verify(workspace.dirty)

            workspace.confirmDiscard(action)
            tryCompare(question, "opened", true)
            press(question.standardButton(Dialog.Discard))
            tryCompare(question, "visible", false)
            compare(runs, 1)
            verify(Fixtures.readText(path).indexOf("98.10000000000001") < 0)

            workspace.confirmDiscard(action)
            tryCompare(question, "opened", true)
            press(question.standardButton(Dialog.Save))
            tryCompare(question, "visible", false)
            tryCompare(workspace, "saving", false)
            compare(runs, 2)
            compare(workspace.dirty, false)
            verify(Fixtures.readText(path).indexOf("98.10000000000001") >= 0)

            workspace.confirmDiscard(action)              // nothing to lose: no question
            compare(runs, 3)
            verify(!question.visible)
        }

        function test_save_as_all_or_visible_vehicles() {
            editFirstWeight("10")
            var panel = workspace.tableTab.filterPanel
            panel.quantities[1].field.lower.text = "2"    // lane 2 only
            verify(panel.apply())
            compare(workspace.countLabel.text, "5 of 12 vehicles")

            var visible = path.replace("week.swd", "lane2.swd")
            verify(workspace.saveAs(visible, true))
            tryCompare(workspace, "saving", false)
            compare(count(Fixtures.readText(visible), "<vehicle>"), 5)
            compare(workspace.openedPath, visible)
            verify(workspace.dirty)                       // the hidden corrections are in no file

            var all = path.replace("week.swd", "all.swd")
            verify(workspace.saveAs(all, false))
            tryCompare(workspace, "saving", false)
            compare(count(Fixtures.readText(all), "<vehicle>"), 12)
            compare(workspace.dirty, false)
            compare(workspace.windowTitle, "all.swd \u2014 wimdesk")
        }

        // The fixture counts as large here: Save, the question's Save and Save As write in the
        // background, with the status line's bar, and what follows a save waits for its end.
        function test_large_documents_save_in_the_background() {
            var footer = findChild(workspace, "footerProgress")
            TableModel.tasks.setBackgroundFrom("save", 5)
            try {
                editFirstWeight("10")
                verify(workspace.save())
                verify(TableModel.tasks.busy)
                verify(workspace.saving)
                verify(footer.visible)
                verify(workspace.dirty)                   // until the file is written
                tryCompare(workspace, "saving", false)
                compare(workspace.dirty, false)
                verify(Fixtures.readText(path).indexOf("<w>98.10000000000001</w>") >= 0)

                editFirstWeight("11")
                var runs = 0
                var question = workspace.saveQuestion
                workspace.confirmDiscard(function () { runs++ })
                tryCompare(question, "opened", true)
                press(question.standardButton(Dialog.Save))
                tryCompare(question, "visible", false)
                compare(runs, 0)                          // the file is not written yet
                workspace.confirmDiscard(function () { runs += 10 })
                verify(workspace.notice.visible)          // wait for the save
                workspace.notice.close()
                tryCompare(workspace, "saving", false)
                compare(runs, 1)
                verify(Fixtures.readText(path).indexOf("<w>107.91") >= 0)

                editFirstWeight("12")
                var other = path.replace("week.swd", "large.swd")
                verify(workspace.saveAs(other, false))
                verify(workspace.saving)
                tryCompare(workspace, "saving", false)
                compare(workspace.openedPath, other)
                compare(workspace.dirty, false)
                verify(Fixtures.readText(other).indexOf("<w>117.72") >= 0)
                compare(count(Fixtures.readText(other), "<vehicle>"), 12)

                editFirstWeight("13")
                workspace.saveAs("/nonexistent/folder/x.swd", false)
                tryCompare(workspace, "saving", false)
                verify(workspace.notice.visible)
                verify(workspace.notice.text.indexOf("could not be saved") >= 0, workspace.notice.text)
                compare(workspace.openedPath, other)
                verify(workspace.dirty)
            } finally {
                TableModel.tasks.setBackgroundFrom("save", 100000)
            }
        }

        function test_failed_save_says_so() {
            editFirstWeight("10")
            workspace.saveAs("/nonexistent/folder/x.swd", false)
            tryCompare(workspace.notice, "visible", true)
            verify(workspace.notice.text.indexOf("could not be saved") >= 0, workspace.notice.text)
            verify(workspace.dirty)
        }
    }

    TestCase {
        name: "MainWindow"
        when: windowShown

        function test_closing_with_corrections_asks_first() {
            var component = Qt.createComponent(Qt.resolvedUrl("../../scene/main.qml"))
            compare(component.status, Component.Ready, component.errorString())
            var main = component.createObject(null)
            verify(main !== null)
            var scene = findChild(main.contentItem, "workspace")
            tryCompare(scene, "busy", false)
            scene.notice.close()                          // the runner's own argument is no data file
            scene.openFile(Fixtures.freshCopy())
            tryCompare(scene, "busy", false)
            verify(TableModel.setData(TableModel.index(0, 23), "changed", Qt.EditRole))
            verify(scene.dirty)
            compare(main.title, "* week.swd \u2014 wimdesk")

            main.close()
            verify(main.visible)
            tryCompare(scene.saveQuestion, "opened", true)
            var discard = scene.saveQuestion.standardButton(Dialog.Discard)
            mouseClick(discard, discard.width / 2, discard.height / 2, Qt.LeftButton, Qt.NoModifier, 500)
            tryCompare(main, "visible", false)
            main.destroy()
        }

        // Quit in the File menu closes the window as its close does: the question first, Cancel
        // keeps the window open.
        function test_quit_with_corrections_asks_first() {
            var component = Qt.createComponent(Qt.resolvedUrl("../../scene/main.qml"))
            var main = component.createObject(null)
            var scene = findChild(main.contentItem, "workspace")
            tryCompare(scene, "busy", false)
            scene.notice.close()
            scene.openFile(Fixtures.freshCopy())
            tryCompare(scene, "busy", false)
            verify(TableModel.setData(TableModel.index(0, 23), "changed", Qt.EditRole))
            var quit = null
            for (var answer = 0; answer < 2; ++answer) {
                mouseClick(scene.fileButton)
                tryVerify(function () { quit = findChild(scene, "quitItem"); return quit && quit.visible })
                mouseClick(quit)
                tryCompare(scene.saveQuestion, "opened", true)
                verify(main.visible)
                var button = scene.saveQuestion.standardButton(answer === 0 ? Dialog.Cancel : Dialog.Discard)
                mouseClick(button, button.width / 2, button.height / 2, Qt.LeftButton, Qt.NoModifier, 500)
                tryCompare(scene.saveQuestion, "visible", false)
            }
            tryCompare(main, "visible", false)
            main.destroy()
        }

        // Equalisation alone is no correction: the window closes at once and the file keeps
        // the weights as they were measured.
        function test_closing_with_only_equalisation_asks_nothing() {
            var component = Qt.createComponent(Qt.resolvedUrl("../../scene/main.qml"))
            var main = component.createObject(null)
            var scene = findChild(main.contentItem, "workspace")
            tryCompare(scene, "busy", false)
            scene.notice.close()
            var sample = Fixtures.sampleCopy()
            var raw = Fixtures.readText(sample)
            scene.openFile(sample)
            tryCompare(scene, "busy", false)
            verify(scene.dirty)
            main.close()
            tryCompare(main, "visible", false)
            verify(!scene.saveQuestion.visible)
            compare(Fixtures.readText(sample), raw)
            main.destroy()
        }
    }
}
