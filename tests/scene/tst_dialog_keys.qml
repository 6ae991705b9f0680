import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import QtQuick.Window 2.15
import "../../scene/custom_ui"

// Every dialog of the window answers the keyboard: Enter presses the default button (or the
// button that has the focus), Escape cancels; each as the operator reaches it.
Item {
    id: window
    width: 1280
    height: 720

    Workspace {
        id: workspace
        anchors.fill: parent
    }

    TestCase {
        name: "DialogKeys"
        when: windowShown

        property string path
        property int ran: 0

        function open(file) {
            workspace.openFile(file)
            tryCompare(workspace, "busy", false)
        }

        function init() {
            path = Fixtures.freshCopy()
            open(path)
            ran = 0
            tryVerify(function () { return findChild(workspace.tableTab.tableView, "cell_0_0") !== null }, 5000)
            workspace.tableTab.tableView.forceActiveFocus()
        }

        function cleanup() {
            var dialogs = [workspace.notice, workspace.saveQuestion, workspace.saveChoice, workspace.catalogueChoice,
                           workspace.plausibilityQuestion, workspace.restoreQuestion, workspace.hiddenQuestion,
                           workspace.tableTab.schema.deleteQuestion, timeField().picker,
                           workspace.saveChecks.equalisedQuestion, workspace.saveChecks.diskQuestion]
            for (var i = 0; i < dialogs.length; ++i)
                dialogs[i].close()
            workspace.saveDialog.close()
            for (i = 0; i < dialogs.length; ++i)
                tryCompare(dialogs[i], "visible", false)
            tryVerify(function () { return !workspace.keyboardOwned }, 3000)
            workspace.tableTab.filterPanel.clearFields()
        }

        function timeField() { return workspace.tableTab.filterPanel.quantities[0].field.lower }
        function folderOf(file) { return file.substring(0, file.lastIndexOf("/")) }
        function corrected() { verify(TableModel.setData(TableModel.index(0, 23), "checked")); verify(workspace.dirty) }
        function axles() { return Number(TableModel.data(TableModel.index(1, 4))) }

        // The sample, whose groups equalisation changed, and Save asked for.
        property string sample
        function saveEqualised() {
            sample = Fixtures.sampleCopy()
            open(sample)
            ran = Fixtures.readText(sample).length
            verify(!workspace.save())
            return workspace.saveChecks.equalisedQuestion
        }
        // A correction, the file written by another program, and Save asked for.
        property string theirs
        function saveOverTheirs() {
            corrected()
            theirs = Fixtures.readText(path) + "<!-- theirs -->\n"
            verify(Fixtures.writeText(path, theirs))
            verify(!workspace.save())
            return workspace.saveChecks.diskQuestion
        }
        function writeButtonOf(dialog) { return findChild(dialog.footer, "writeButton") }

        // the lane-2 vehicle of row 1, asked for on the chart while the filter shows lane 1 only
        function hiddenVehicle() {
            var id = TableModel.vehicleIdOfRow(1)
            var lanes = workspace.tableTab.filterPanel.lanePair
            lanes.lower.text = "1"
            lanes.upper.text = "1"
            verify(workspace.tableTab.filterPanel.apply())
            verify(TableModel.rowOfVehicle(id) < 0)
            workspace.selectVehicle(id, false)
            return id
        }

        function askToDeleteAxle() {
            TableModel.selectedRow = 1
            compare(axles(), 5)
            var schema = workspace.tableTab.schema
            schema.forceActiveFocus()
            schema.chosenAxle = 2
            schema.askDelete()
        }

        // dialog: what opens it and which popup it is; focus: the button given the focus first
        // (none: the dialog's own); then: what must have happened after the key
        function test_keys_answer_each_dialog_data() {
            var w = workspace
            return [
                {tag: "message, Enter", key: Qt.Key_Return, dialog: function () { w.tell("A message", "text"); return w.notice },
                 then: function () {}},
                {tag: "message, Escape", key: Qt.Key_Escape, dialog: function () { w.tell("A message", "text"); return w.notice },
                 then: function () {}},
                {tag: "unsaved question, Enter saves", key: Qt.Key_Return,
                 dialog: function () { corrected(); w.confirmDiscard(function () { ran++ }); return w.saveQuestion },
                 then: function () {
                     compare(ran, 1)
                     verify(!TableModel.history.modified)
                     verify(Fixtures.readText(path).indexOf("checked") >= 0)
                 }},
                {tag: "unsaved question, Enter on Discard", key: Qt.Key_Return,
                 focus: function () { return w.saveQuestion.standardButton(Dialog.Discard) },
                 dialog: function () { corrected(); w.confirmDiscard(function () { ran++ }); return w.saveQuestion },
                 then: function () {
                     compare(ran, 1)
                     verify(Fixtures.readText(path).indexOf("checked") < 0)
                 }},
                {tag: "unsaved question, Escape", key: Qt.Key_Escape,
                 dialog: function () { corrected(); w.confirmDiscard(function () { ran++ }); return w.saveQuestion },
                 then: function () {
                     compare(ran, 0)
                     verify(w.dirty)
                     verify(Fixtures.readText(path).indexOf("checked") < 0)
                 }},
                {tag: "restore question, Enter restores", key: Qt.Key_Return,
                 dialog: function () { corrected(); open(path); return w.restoreQuestion },
                 then: function () { compare(TableModel.data(TableModel.index(0, 23)), "checked") }},
                {tag: "restore question, Escape decides later", key: Qt.Key_Escape,
                 dialog: function () { corrected(); open(path); return w.restoreQuestion },
                 then: function () {
                     compare(TableModel.data(TableModel.index(0, 23)), "")
                     // kept, undecided, and offered no more in this session
                     compare(TableModel.keptJournals.undecidedJournals(), 1)
                     compare(TableModel.history.pendingCorrections(), 0)
                 }},
                {tag: "Save As choice, Enter", key: Qt.Key_Return, dialog: function () { w.requestSaveAs(); return w.saveChoice },
                 then: function () {
                     tryCompare(w.saveDialog, "visible", true)
                     verify(!w.saveChoice.filtered)
                 }},
                {tag: "Save As choice, Escape", key: Qt.Key_Escape, dialog: function () { w.requestSaveAs(); return w.saveChoice },
                 then: function () { verify(!w.saveDialog.visible) }},
                {tag: "catalogue choice, Enter copies it", key: Qt.Key_Return,
                 dialog: function () {
                     verify(!w.saveAsChecked(folderOf(Fixtures.freshCopy(false)) + "/saved.swd", false))
                     return w.catalogueChoice
                 },
                 then: function () {
                     verify(Fixtures.exists(folderOf(w.catalogueChoice.path) + "/vehicle_classes.conf"))
                     verify(Fixtures.exists(w.catalogueChoice.path))
                 }},
                {tag: "catalogue choice, Escape saves nothing", key: Qt.Key_Escape,
                 dialog: function () {
                     verify(!w.saveAsChecked(folderOf(Fixtures.freshCopy(false)) + "/saved.swd", false))
                     return w.catalogueChoice
                 },
                 then: function () { verify(!Fixtures.exists(w.catalogueChoice.path)) }},
                {tag: "plausibility question, Enter keeps the old value", key: Qt.Key_Return,
                 dialog: function () { w.plausibilityQuestion.ask("reason", "-5", function () { ran++ }); return w.plausibilityQuestion },
                 then: function () { compare(ran, 0) }},
                {tag: "plausibility question, Enter on Store", key: Qt.Key_Return,
                 focus: function () { return findChild(w.plausibilityQuestion.footer, "storeButton") },
                 dialog: function () { w.plausibilityQuestion.ask("reason", "-5", function () { ran++ }); return w.plausibilityQuestion },
                 then: function () { compare(ran, 1) }},
                {tag: "plausibility question, Escape", key: Qt.Key_Escape,
                 dialog: function () { w.plausibilityQuestion.ask("reason", "-5", function () { ran++ }); return w.plausibilityQuestion },
                 then: function () { compare(ran, 0) }},
                {tag: "axle delete question, Enter deletes", key: Qt.Key_Return,
                 dialog: function () { askToDeleteAxle(); return w.tableTab.schema.deleteQuestion },
                 then: function () { compare(axles(), 4) }},
                {tag: "axle delete question, Escape keeps it", key: Qt.Key_Escape,
                 dialog: function () { askToDeleteAxle(); return w.tableTab.schema.deleteQuestion },
                 then: function () { compare(axles(), 5) }},
                {tag: "hidden vehicle question, Enter clears the filter", key: Qt.Key_Return,
                 dialog: function () { ran = hiddenVehicle(); return w.hiddenQuestion },
                 then: function () {
                     compare(w.totalCount, TableModel.rowCount())
                     compare(TableModel.selectedRow, TableModel.rowOfVehicle(ran))
                 }},
                {tag: "hidden vehicle question, Escape keeps the filter", key: Qt.Key_Escape,
                 dialog: function () { ran = hiddenVehicle(); return w.hiddenQuestion },
                 then: function () { verify(TableModel.rowOfVehicle(ran) < 0) }},
                {tag: "equalisation question, Enter writes nothing", key: Qt.Key_Return, dialog: saveEqualised,
                 then: function () { compare(Fixtures.readText(sample).length, ran); verify(w.dirty) }},
                {tag: "equalisation question, Escape", key: Qt.Key_Escape, dialog: saveEqualised,
                 then: function () { compare(Fixtures.readText(sample).length, ran); verify(w.dirty) }},
                {tag: "equalisation question, Enter on Save", key: Qt.Key_Return, dialog: saveEqualised,
                 focus: function () { return writeButtonOf(w.saveChecks.equalisedQuestion) },
                 then: function () { verify(Fixtures.readText(sample).length !== ran); verify(!w.dirty) }},
                {tag: "changed-on-disk question, Enter keeps their file", key: Qt.Key_Return, dialog: saveOverTheirs,
                 then: function () { compare(Fixtures.readText(path), theirs); verify(w.dirty) }},
                {tag: "changed-on-disk question, Escape", key: Qt.Key_Escape, dialog: saveOverTheirs,
                 then: function () { compare(Fixtures.readText(path), theirs); verify(w.dirty) }},
                {tag: "changed-on-disk question, Enter on Overwrite", key: Qt.Key_Return, dialog: saveOverTheirs,
                 focus: function () { return writeButtonOf(w.saveChecks.diskQuestion) },
                 then: function () { verify(Fixtures.readText(path).indexOf("checked") >= 0); verify(!w.dirty) }},
                {tag: "time picker, Enter uses the time", key: Qt.Key_Return,
                 dialog: function () { timeField().picker.start("2021-05-03-07-30-10-500", ""); return timeField().picker },
                 then: function () { compare(timeField().editText, "2021-05-03-07-30-10-000") }},
                {tag: "time picker, Enter on Cancel", key: Qt.Key_Return,
                 focus: function () { return findChild(timeField().picker.contentItem, "pickerCancel") },
                 dialog: function () { timeField().picker.start("2021-05-03-07-30-10-500", ""); return timeField().picker },
                 then: function () { compare(timeField().editText, "") }},
                {tag: "time picker, Escape", key: Qt.Key_Escape,
                 dialog: function () { timeField().picker.start("2021-05-03-07-30-10-500", ""); return timeField().picker },
                 then: function () { compare(timeField().editText, "") }}
            ]
        }

        function inside(item, ancestor) {
            for (var i = item; i; i = i.parent)
                if (i === ancestor)
                    return true
            return false
        }

        // Tab goes round the buttons of a dialog of text and standard buttons, also of one that
        // opens as another closes (a message after a question), which keeps the keys.
        function test_tab_reaches_the_buttons() {
            workspace.plausibilityQuestion.ask("reason", "-5", function () { ran++ })
            tryCompare(workspace.plausibilityQuestion, "opened", true)
            workspace.plausibilityQuestion.reject()
            workspace.tell("A message", "text")
            tryCompare(workspace.notice, "opened", true)
            wait(50)
            keyClick(Qt.Key_Tab)
            verify(inside(workspace.Window.activeFocusItem, workspace.notice.footer), String(workspace.Window.activeFocusItem))
            workspace.notice.close()
            tryCompare(workspace.notice, "visible", false)

            corrected()
            workspace.confirmDiscard(function () { ran++ })
            tryCompare(workspace.saveQuestion, "opened", true)
            var seen = []
            for (var i = 0; i < 3; ++i) {
                keyClick(Qt.Key_Tab)
                var item = workspace.Window.activeFocusItem
                verify(inside(item, workspace.saveQuestion.footer), String(item))
                if (seen.indexOf(item.text) < 0)
                    seen.push(item.text)
            }
            compare(seen.sort(), ["Cancel", "Discard", "Save"])
        }

        // A button clicked once keeps no hold on Enter: the next time the dialog opens, Enter is
        // its default again (the unsaved question saves, the plausibility question keeps the value).
        function test_an_earlier_click_does_not_answer_enter() {
            var press = function (button) {
                verify(button)
                mouseClick(button, button.width / 2, button.height / 2, Qt.LeftButton, Qt.NoModifier, 500)
            }
            corrected()
            workspace.confirmDiscard(function () { ran++ })
            tryCompare(workspace.saveQuestion, "opened", true)
            press(workspace.saveQuestion.standardButton(Dialog.Discard))
            tryCompare(workspace.saveQuestion, "visible", false)
            compare(ran, 1)
            workspace.confirmDiscard(function () { ran += 10 })
            tryCompare(workspace.saveQuestion, "opened", true)
            keyClick(Qt.Key_Return)
            tryCompare(workspace.saveQuestion, "visible", false)
            compare(ran, 11)
            verify(Fixtures.readText(path).indexOf("checked") >= 0)   // saved, not discarded

            var question = workspace.plausibilityQuestion
            question.ask("reason", "-5", function () { ran = 100 })
            tryCompare(question, "opened", true)
            press(findChild(question.footer, "storeButton"))
            tryCompare(question, "visible", false)
            compare(ran, 100)
            question.ask("reason", "-6", function () { ran = 200 })
            tryCompare(question, "opened", true)
            keyClick(Qt.Key_Return)
            tryCompare(question, "visible", false)
            compare(ran, 100)
        }

        function test_keys_answer_each_dialog(data) {
            var dialog = data.dialog()
            tryCompare(dialog, "opened", true)
            if (data.focus) {
                var button = data.focus()
                verify(button)
                button.forceActiveFocus()
                verify(button.activeFocus)
            }
            keyClick(data.key)
            tryCompare(dialog, "visible", false)
            data.then()
        }
    }
}
