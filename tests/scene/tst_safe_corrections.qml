import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// Undo and redo, the plausibility question, marks, the restore question, and dialogs that own
// the keyboard, through the real scene and model.
Item {
    id: window
    width: 1700
    height: 950

    Workspace {
        id: workspace
        anchors.fill: parent
    }

    TestCase {
        name: "SafeCorrections"
        when: windowShown

        property string path

        function open(file) {
            workspace.openFile(file)
            tryCompare(workspace, "busy", false)
        }

        function init() {
            path = Fixtures.freshCopy()
            open(path)
        }

        function cleanup() {
            var dialogs = [workspace.notice, workspace.saveQuestion, workspace.saveChoice, workspace.catalogueChoice,
                           workspace.plausibilityQuestion, workspace.restoreQuestion, workspace.hiddenQuestion, workspace.editMenu,
                           workspace.saveChecks.equalisedQuestion, workspace.saveChecks.diskQuestion,
                           workspace.keptJournalsQuestion]
            for (var i = 0; i < dialogs.length; ++i)
                dialogs[i].close()
            for (i = 0; i < dialogs.length; ++i)
                tryCompare(dialogs[i], "visible", false)
        }

        // a mark the table draws over row's cells, or null
        function marksOfRow(row, name) {
            var marks = findChild(workspace.tableTab.tableView, "marks_" + row)
            return marks ? findChild(marks, name) : null
        }

        function cellItem(row, column) {
            var cell = null
            tryVerify(function () {
                cell = findChild(workspace.tableTab.tableView, "cell_" + row + "_" + column)
                return cell !== null
            }, 5000, "cell " + row + "," + column)
            return cell
        }

        function type(row, column, text) {
            cellItem(row, column)
            workspace.tableTab.beginEdit(row, column, "")
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
            keyClick(Qt.Key_Return)
        }

        // Everything the table shows, to tell that nothing changed.
        function snapshot() {
            var all = []
            for (var r = 0; r < TableModel.rowCount(); ++r)
                for (var c = 0; c < TableModel.columnTotal; ++c)
                    all.push(TableModel.data(TableModel.index(r, c)))
            return JSON.stringify([all, TableModel.history.historyPosition(), TableModel.history.modified, TableModel.selectedRow])
        }

        // What an operator might type while a dialog is open, aimed at the table behind it.
        function typeAtTheTable() {
            keyClick("5")
            keyClick(Qt.Key_Return)
            keyClick("7")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Delete)
            keyClick(Qt.Key_Down)
            keyClick("d")
            keyClick(Qt.Key_F2)
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            keyClick(Qt.Key_Y, Qt.ControlModifier)
            keyClick(Qt.Key_S, Qt.ControlModifier)
        }

        function test_keys_stay_in_each_dialog_data() {
            return [{tag: "message", open: function () { workspace.tell("A message", "text") }, dialog: function () { return workspace.notice }},
                    {tag: "unsaved question", open: function () { workspace.saveQuestion.open() }, dialog: function () { return workspace.saveQuestion }},
                    {tag: "Save As choice", open: function () { workspace.saveChoice.open() }, dialog: function () { return workspace.saveChoice }},
                    {tag: "catalogue choice", open: function () { workspace.catalogueChoice.open() }, dialog: function () { return workspace.catalogueChoice }},
                    {tag: "plausibility question", open: function () { workspace.plausibilityQuestion.ask("reason", "-5", function () {}) },
                     dialog: function () { return workspace.plausibilityQuestion }},
                    {tag: "restore question", open: function () { workspace.restoreQuestion.open() }, dialog: function () { return workspace.restoreQuestion }},
                    {tag: "hidden vehicle question", open: function () { workspace.hiddenQuestion.open() }, dialog: function () { return workspace.hiddenQuestion }},
                    {tag: "equalisation question", open: function () { workspace.saveChecks.equalisedQuestion.open() },
                     dialog: function () { return workspace.saveChecks.equalisedQuestion }},
                    {tag: "changed-on-disk question", open: function () { workspace.saveChecks.diskQuestion.open() },
                     dialog: function () { return workspace.saveChecks.diskQuestion }},
                    {tag: "kept journals question", open: function () { workspace.keptJournalsQuestion.open() },
                     dialog: function () { return workspace.keptJournalsQuestion }}]
        }

        function test_keys_stay_in_each_dialog(data) {
            cellItem(0, 8)
            verify(TableModel.setData(TableModel.index(1, 23), "before"))   // something Ctrl+Z could take back
            workspace.tableTab.tableView.forceActiveFocus()
            var before = snapshot()
            data.open()
            var dialog = data.dialog()
            tryCompare(dialog, "opened", true)
            verify(workspace.keyboardOwned)
            // every key but Enter and Escape, which answer the dialog
            keyClick("5")
            keyClick("7")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Delete)
            keyClick(Qt.Key_Down)
            keyClick("d")
            keyClick(Qt.Key_F2)
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            keyClick(Qt.Key_Y, Qt.ControlModifier)
            keyClick(Qt.Key_S, Qt.ControlModifier)
            verify(dialog.visible)
            compare(workspace.tableTab.editRow, -1)
            compare(snapshot(), before)
            // Escape cancels every dialog, and nothing reaches the table after it either.
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            compare(snapshot(), before)
            verify(workspace.tableTab.enabled)
        }

        // Enter in a filter limit that is no number: the message comes, and neither that Enter
        // nor the next one (which closes it) reaches the table behind.
        function test_enter_that_opens_a_message_stays_out_of_the_table() {
            cellItem(0, 8)
            var before = snapshot()
            var field = workspace.tableTab.filterPanel.quantities[3].field.lower
            field.forceActiveFocus()
            keyClick("x")
            keyClick(Qt.Key_Return)
            tryCompare(workspace.notice, "opened", true)
            compare(workspace.tableTab.editRow, -1)
            keyClick(Qt.Key_Return)
            tryCompare(workspace.notice, "visible", false)
            tryCompare(field, "activeFocus", true)        // the keys go back where they were
            compare(workspace.tableTab.editRow, -1)
            compare(snapshot(), before)
        }

        function test_enter_presses_the_default_button() {
            workspace.tell("A message", "text")
            tryCompare(workspace.notice, "opened", true)
            keyClick(Qt.Key_Return)
            tryCompare(workspace.notice, "visible", false)

            var stored = 0
            workspace.plausibilityQuestion.ask("reason", "-5", function () { stored++ })
            tryCompare(workspace.plausibilityQuestion, "opened", true)
            keyClick(Qt.Key_Return)                       // keeps the old value
            tryCompare(workspace.plausibilityQuestion, "visible", false)
            compare(stored, 0)
            compare(TableModel.history.historyPosition(), 0)
        }

        function test_implausible_value_asks_and_enter_keeps_the_old_one() {
            var before = TableModel.data(TableModel.index(0, 8))
            type(0, 8, "-5")
            tryCompare(workspace.plausibilityQuestion, "opened", true)
            verify(workspace.plausibilityQuestion.reason.indexOf("outside 0 to 50 t") >= 0, workspace.plausibilityQuestion.reason)
            keyClick(Qt.Key_Return)
            tryCompare(workspace.plausibilityQuestion, "visible", false)
            compare(TableModel.data(TableModel.index(0, 8)), before)
            compare(workspace.dirty, false)

            type(0, 8, "-5")
            tryCompare(workspace.plausibilityQuestion, "opened", true)
            // a click soon after the one before would count as its double click
            var store = findChild(workspace.plausibilityQuestion, "storeButton")
            mouseClick(store, store.width / 2, store.height / 2, Qt.LeftButton, Qt.NoModifier, 500)
            tryCompare(workspace.plausibilityQuestion, "visible", false)
            compare(TableModel.data(TableModel.index(0, 8)), "-5.00")
            verify(workspace.dirty)
        }

        function test_undo_and_redo_by_keys_buttons_and_menu() {
            verify(!workspace.saveButton.enabled)         // nothing differs from the file yet
            var before = TableModel.data(TableModel.index(0, 8))
            type(0, 8, "3")
            compare(TableModel.data(TableModel.index(0, 8)), "3.00")
            verify(workspace.saveButton.enabled)
            verify(workspace.undoButton.enabled)
            compare(workspace.undoTip, "Undo: W1 of 2021-05-03 06:12:01.250 from " + before + " to 3.00 t")
            // the corrected value carries its mark, the row its marker
            tryVerify(function () { return marksOfRow(0, "cornerMark_8") !== null })
            verify(cellItem(0, 8).font.italic)
            verify(TableModel.marks.get(0).corrected)
            workspace.tableTab.tableView.contentX = 0
            tryCompare(marksOfRow(0, "rowMarker"), "visible", true)
            verify(marksOfRow(0, "cornerMark_9") === null)
            verify(!cellItem(0, 9).font.italic)

            workspace.tableTab.tableView.forceActiveFocus()
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(TableModel.data(TableModel.index(0, 8)), before)
            verify(!workspace.saveButton.enabled)
            tryVerify(function () { return marksOfRow(0, "cornerMark_8") === null })
            verify(!cellItem(0, 8).font.italic)
            verify(!marksOfRow(0, "rowMarker").visible)
            keyClick(Qt.Key_Y, Qt.ControlModifier)
            compare(TableModel.data(TableModel.index(0, 8)), "3.00")
            keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)   // nothing to redo: nothing happens
            compare(TableModel.history.historyPosition(), 1)
            mouseClick(workspace.undoButton)
            compare(TableModel.data(TableModel.index(0, 8)), before)
            mouseClick(workspace.redoButton)
            compare(TableModel.data(TableModel.index(0, 8)), "3.00")

            workspace.editMenu.open()
            tryCompare(workspace.editMenu, "opened", true)
            compare(workspace.editMenu.steps.length, 1)
            workspace.editMenu.close()
            workspace.goToStep(0)
            compare(TableModel.data(TableModel.index(0, 8)), before)
        }

        function test_marks_follow_the_vehicle_through_a_sort() {
            var vehicle = TableModel.vehicleIdOfRow(0)
            type(0, 8, "3")
            tryVerify(function () { return marksOfRow(0, "cornerMark_8") !== null })
            var tab = workspace.tableTab
            tab.sortBy(8)
            tab.sortBy(8)                                 // descending: the 3 t axle comes first or near it
            var row = TableModel.rowOfVehicle(vehicle)
            verify(row > 0, "the sort left the vehicle in row " + row)
            tryVerify(function () { return marksOfRow(row, "cornerMark_8") !== null })
            verify(cellItem(row, 8).font.italic)
            compare(marksOfRow(row, "rowMarker").visible, true)
            for (var r = 0; r < TableModel.rowCount(); ++r) {
                if (r === row)
                    continue
                verify(marksOfRow(r, "cornerMark_8") === null, "row " + r)
                verify(!cellItem(r, 8).font.italic, "row " + r)
            }
        }

        function test_revert_and_the_drawing_that_cannot_be_made() {
            type(0, 4, "3")                               // Ax 3 on a two-axle car
            tryCompare(workspace.plausibilityQuestion, "opened", true)
            mouseClick(findChild(workspace.plausibilityQuestion, "storeButton"))
            tryCompare(workspace.plausibilityQuestion, "visible", false)
            TableModel.selectedRow = 0
            var schema = workspace.tableTab.schema
            tryVerify(function () { return schema.drawingError !== "" })
            verify(schema.emptyLabel.visible)
            verify(schema.emptyLabel.text.indexOf("cannot be made") >= 0, schema.emptyLabel.text)
            var details = workspace.tableTab.metaInfo
            tryVerify(function () { return details.openedValue.text.indexOf("Ax: 2 (now 3)") >= 0 }, 2000, details.openedValue.text)
            verify(details.revertButton.visible)
            details.revertButton.clicked()
            compare(TableModel.data(TableModel.index(0, 4)), "2")
            tryCompare(details.openedValue, "visible", false)
            tryCompare(schema, "drawingError", "")
            verify(TableModel.history.undoText.indexOf("reverting") === 0)
        }

        function test_a_new_session_is_asked_about_the_journal() {
            cellItem(0, 23)
            workspace.tableTab.beginEdit(0, 23, "")
            for (var i = 0; i < 7; ++i)
                keyClick("checked".charAt(i))
            keyClick(Qt.Key_Return)
            compare(TableModel.data(TableModel.index(0, 23)), "checked")
            compare(TableModel.history.historyPosition(), 1)
            open(path)                                    // the same file again, as after a crash
            compare(TableModel.history.pendingCorrections(), 1)
            tryCompare(workspace.restoreQuestion, "opened", true)
            compare(workspace.restoreQuestion.count, 1)
            compare(TableModel.data(TableModel.index(0, 23)), "")
            keyClick(Qt.Key_Return)                       // restores them
            tryCompare(workspace.restoreQuestion, "visible", false)
            compare(TableModel.data(TableModel.index(0, 23)), "checked")
            verify(workspace.dirty)
            verify(workspace.save())
            open(path)
            wait(50)
            verify(!workspace.restoreQuestion.visible)
        }

        // A note typed into the row as one correction; then the file opened again, as after a crash.
        function noteThenReopen(notes) {
            for (var i = 0; i < notes.length; ++i)
                type(notes[i][0], 23, notes[i][1])
            open(path)
        }

        function press(dialog, button) {
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog, button))
            tryCompare(dialog, "visible", false)
        }

        // A journal kept with "Decide later", then corrections and a crash: both journals are
        // offered, the older first, each until it is answered.
        function test_every_kept_journal_is_offered_oldest_first() {
            noteThenReopen([[0, "older"]])
            press(workspace.restoreQuestion, "laterButton")
            noteThenReopen([[2, "newer"], [4, "newer"]])
            var question = workspace.restoreQuestion
            tryCompare(question, "opened", true)
            compare(question.title, "Unsaved corrections found (1 of 2)")
            compare(question.count, 1)
            keyClick(Qt.Key_Return)                       // restores the older one
            tryVerify(function () { return question.opened && question.count === 2 }, 5000, "the newer one is offered")
            compare(question.title, "Unsaved corrections found")
            compare(TableModel.data(TableModel.index(0, 23)), "older")
            keyClick(Qt.Key_Return)
            tryCompare(question, "visible", false)
            compare(TableModel.data(TableModel.index(2, 23)), "newer")
            compare(TableModel.data(TableModel.index(4, 23)), "newer")
            compare(TableModel.data(TableModel.index(0, 23)), "older")
            compare(TableModel.keptJournals.undecidedJournals(), 0)
            wait(50)
            verify(!question.visible)
        }

        // While a journal kept for later is undecided, Save asks first: Escape writes nothing,
        // Enter offers the journal and the save goes on once it is decided.
        function test_save_asks_first_while_a_kept_journal_is_undecided() {
            noteThenReopen([[0, "kept"]])
            press(workspace.restoreQuestion, "laterButton")
            type(2, 23, "typed")
            var before = Fixtures.readText(path)
            var question = workspace.keptJournalsQuestion
            verify(!workspace.save())
            tryCompare(question, "opened", true)
            verify(question.messageText.indexOf("1 journal of corrections kept with \u201cDecide later\u201d") === 0,
                   question.messageText)
            keyClick(Qt.Key_Escape)
            tryCompare(question, "visible", false)
            compare(Fixtures.readText(path), before)
            verify(workspace.dirty)

            verify(!workspace.save())
            tryCompare(question, "opened", true)
            keyClick(Qt.Key_Return)                       // decide now
            tryCompare(workspace.restoreQuestion, "opened", true)
            keyClick(Qt.Key_Return)                       // restore: then the save goes on
            tryVerify(function () { return Fixtures.readText(path) !== before }, 5000, "the save went on")
            var saved = Fixtures.readText(path)
            verify(saved.indexOf("<note>kept</note>") >= 0 && saved.indexOf("<note>typed</note>") >= 0)
            verify(!workspace.dirty)
            compare(TableModel.keptJournals.undecidedJournals(), 0)
        }

        function test_save_anyway_keeps_the_journal_aside_and_says_where() {
            noteThenReopen([[0, "kept"]])
            press(workspace.restoreQuestion, "laterButton")
            type(2, 23, "typed")
            verify(!workspace.save())
            press(workspace.keptJournalsQuestion, "saveAnywayButton")
            tryVerify(function () { return Fixtures.readText(path).indexOf("<note>typed</note>") >= 0 }, 5000)
            verify(Fixtures.readText(path).indexOf("<note>kept</note>") < 0)
            tryCompare(workspace.notice, "opened", true)
            verify(workspace.notice.text.indexOf("no longer fits the saved file; it is kept aside in "
                                                 + TableModel.history.journalFolder() + "/stale") >= 0, workspace.notice.text)
            compare(TableModel.keptJournals.undecidedJournals(), 0)
            compare(TableModel.history.staleCorrections(), 1)
        }

        function test_file_dialogs_disable_the_editors() {
            workspace.requestOpen()
            tryVerify(function () { return workspace.keyboardOwned }, 3000)
            verify(!workspace.tableTab.enabled)
            verify(!workspace.toolBar.enabled)
            workspace.openDialog.close()
            tryVerify(function () { return !workspace.keyboardOwned }, 3000)
            verify(workspace.tableTab.enabled)
        }
    }
}
