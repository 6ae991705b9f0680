import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// The questions before Save writes the open file, through the real scene and model: nothing but
// equalisation to write, a file another program changed, a window that views the file only.
// Enter and Escape never write; writing takes the button that says so.
Item {
    id: window
    width: 1280
    height: 720

    Workspace {
        id: workspace
        anchors.fill: parent
    }

    TestCase {
        name: "SaveQuestions"
        when: windowShown

        property string path

        function open(file) {
            workspace.openFile(file)
            tryCompare(workspace, "busy", false)
        }

        function init() {
            path = Fixtures.freshCopy()
            open(path)
            tryVerify(function () { return findChild(workspace.tableTab.tableView, "cell_0_0") !== null }, 5000)
            workspace.tableTab.tableView.forceActiveFocus()
        }

        function cleanup() {
            var checks = workspace.saveChecks
            var dialogs = [workspace.notice, workspace.saveQuestion, checks.equalisedQuestion, checks.diskQuestion,
                           workspace.restoreQuestion]
            for (var i = 0; i < dialogs.length; ++i)
                dialogs[i].close()
            for (i = 0; i < dialogs.length; ++i)
                tryCompare(dialogs[i], "visible", false)
            tryVerify(function () { return !workspace.keyboardOwned }, 3000)
            Fixtures.releaseElsewhere()
        }

        function press(button) {
            verify(button)
            mouseClick(button, button.width / 2, button.height / 2, Qt.LeftButton, Qt.NoModifier, 500)
        }

        function writeButton(dialog) { return findChild(dialog.footer, "writeButton") }

        // The sample's groups are equalised on opening; closing or opening another file asks
        // nothing, an explicit Save says what it would change and Enter keeps the raw weights.
        function test_equalisation_alone_asks_only_before_save() {
            var sample = Fixtures.sampleCopy()
            var raw = Fixtures.readText(sample)
            open(sample)
            verify(workspace.dirty)
            compare(workspace.dirtyLabel.text, "Groups equalised, not saved")
            var runs = 0
            workspace.confirmDiscard(function () { runs++ })
            compare(runs, 1)
            verify(!workspace.saveQuestion.visible)

            var question = workspace.saveChecks.equalisedQuestion
            var keys = [Qt.Key_Return, Qt.Key_Enter, Qt.Key_Escape]
            for (var i = 0; i < keys.length; ++i) {
                keyClick(Qt.Key_S, Qt.ControlModifier)
                tryCompare(question, "opened", true)
                compare(question.messageText, "8 vehicles' axle weights would be replaced by their group means.")
                verify(workspace.keyboardOwned)
                keyClick(keys[i])
                tryCompare(question, "visible", false)
                compare(Fixtures.readText(sample), raw)
                verify(workspace.dirty)
            }

            verify(!workspace.save())
            tryCompare(question, "opened", true)
            press(writeButton(question))
            tryCompare(question, "visible", false)
            compare(workspace.dirty, false)
            verify(Fixtures.readText(sample) !== raw)
            compare(workspace.dirtyLabel.text, "")
            workspace.notice.close()                      // the note that the means were saved
        }

        // With the operator's own corrections the unsaved question stays, Save its default;
        // taking them all back makes it equalisation alone again.
        function test_own_corrections_keep_the_unsaved_question() {
            var sample = Fixtures.sampleCopy()
            open(sample)
            verify(TableModel.setData(TableModel.index(0, 3), "80"), TableModel.lastError())
            compare(workspace.dirtyLabel.text, "Unsaved corrections")
            var runs = 0
            workspace.confirmDiscard(function () { runs++ })
            tryCompare(workspace.saveQuestion, "opened", true)
            compare(runs, 0)
            compare(workspace.saveQuestion.defaultButton, Dialog.Save)
            workspace.saveQuestion.reject()
            tryCompare(workspace.saveQuestion, "visible", false)
            verify(workspace.undo())
            compare(workspace.dirtyLabel.text, "Groups equalised, not saved")
            workspace.confirmDiscard(function () { runs++ })
            compare(runs, 1)
        }

        // Another program wrote the file: Save shows what changed and Enter keeps its version;
        // the unsaved question's Save asks too, and what waited for the save does not run.
        function test_file_changed_on_disk_asks_before_overwriting() {
            verify(TableModel.setData(TableModel.index(0, 23), "mine"))
            var theirs = Fixtures.readText(path).replace("first car", "their car, longer")
            verify(Fixtures.writeText(path, theirs))
            var question = workspace.saveChecks.diskQuestion

            verify(!workspace.save())
            tryCompare(question, "opened", true)
            verify(question.messageText.indexOf("week.swd changed on disk") === 0, question.messageText)
            var size = Number(theirs.length).toLocaleString(Qt.locale(), "f", 0)
            verify(question.stampsText.indexOf("On disk now: " + size + " bytes, modified ") >= 0, question.stampsText)
            verify(question.stampsText.indexOf("As this window knew it: ") === 0, question.stampsText)
            keyClick(Qt.Key_Return)
            tryCompare(question, "visible", false)
            compare(Fixtures.readText(path), theirs)
            verify(workspace.dirty)

            var runs = 0
            workspace.confirmDiscard(function () { runs++ })
            tryCompare(workspace.saveQuestion, "opened", true)
            keyClick(Qt.Key_Return)                       // Save, the unsaved question's default
            tryCompare(question, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(question, "visible", false)
            compare(runs, 0)
            compare(Fixtures.readText(path), theirs)

            verify(!workspace.save())
            tryCompare(question, "opened", true)
            press(writeButton(question))
            tryCompare(question, "visible", false)
            tryCompare(workspace, "saving", false)
            verify(Fixtures.readText(path).indexOf("<note>mine</note>") >= 0)
            compare(workspace.dirty, false)
            verify(TableModel.setData(TableModel.index(0, 23), "again"))
            verify(workspace.save())                      // written by this window: no question
            verify(!question.visible)
            tryCompare(workspace, "saving", false)

            // Overwrite had the focus the time before: Enter still keeps the other version.
            verify(TableModel.setData(TableModel.index(0, 23), "third"))
            verify(Fixtures.writeText(path, theirs))
            verify(!workspace.save())
            tryCompare(question, "opened", true)
            keyClick(Qt.Key_Return)
            tryCompare(question, "visible", false)
            compare(Fixtures.readText(path), theirs)
        }

        function test_removed_file_is_asked_about() {
            verify(TableModel.setData(TableModel.index(0, 23), "mine"))
            verify(Fixtures.remove(path))
            verify(!workspace.save())
            var question = workspace.saveChecks.diskQuestion
            tryCompare(question, "opened", true)
            verify(question.messageText.indexOf("week.swd was removed from disk") === 0, question.messageText)
            verify(question.stampsText.indexOf("On disk now: no file") >= 0, question.stampsText)
            keyClick(Qt.Key_Return)
            tryCompare(question, "visible", false)
            verify(!Fixtures.exists(path))
        }

        // A window that views the file while another instance corrects it saves nothing, and
        // says who holds the file.
        function test_view_only_window_refuses_to_save() {
            var sample = Fixtures.sampleCopy()
            var raw = Fixtures.readText(sample)
            verify(Fixtures.correctElsewhere(sample))
            open(sample)
            tryCompare(workspace.notice, "opened", true)
            var other = TableModel.history.correctedElsewhere()
            verify(other !== "")
            workspace.notice.close()
            tryCompare(workspace.notice, "visible", false)
            verify(workspace.dirty)                       // equalised
            workspace.save()                              // refused by the model: said when its task ends
            tryCompare(workspace.notice, "opened", true)
            verify(!workspace.saveChecks.asking)
            verify(workspace.notice.text.indexOf("Cannot save: " + other + " corrects this file") >= 0, workspace.notice.text)
            verify(workspace.notice.detail !== "")
            compare(Fixtures.readText(sample), raw)
        }
    }
}
