import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// The operator's desk: messages that name their cause, Save As into a folder without a
// catalogue, what the window edits after saving the visible vehicles, class names.
Item {
    id: window
    width: 1280
    height: 720

    Workspace {
        id: workspace
        anchors.fill: parent
    }

    StartPage {
        id: startPage
        visible: false
        width: 600
        height: 400
        files: ["/data/one.swd", "/data/two.swd"]
    }

    SignalSpy {
        id: chosenSpy
        target: startPage
        signalName: "recentChosen"
    }

    TestCase {
        name: "StartPage"
        when: windowShown

        function test_a_recent_file_is_one_click_away() {
            startPage.visible = true
            var second = findChild(startPage, "recent_1")
            verify(second !== null)
            mouseClick(second)
            compare(chosenSpy.count, 1)
            compare(chosenSpy.signalArguments[0][0], "/data/two.swd")
            startPage.visible = false
        }
    }

    TestCase {
        name: "Desk"
        when: windowShown

        property string path

        function open(file) {
            workspace.openFile(file)
            tryCompare(workspace, "busy", false)
        }

        function init() {
            path = Fixtures.freshCopy()
            open(path)
            verify(!workspace.notice.visible)
        }

        function cleanup() {
            workspace.flashText = ""
            workspace.notice.close()
            workspace.catalogueChoice.close()
            tryCompare(workspace.notice, "visible", false)
            tryCompare(workspace.catalogueChoice, "visible", false)
        }

        function test_a_failed_open_names_the_cause() {
            var lone = Fixtures.freshCopy(false)
            open(lone)
            verify(workspace.notice.visible)
            verify(workspace.notice.text.indexOf("No vehicle_classes.conf beside " + lone) >= 0, workspace.notice.text)

            open(lone.replace("week.swd", "gone.swd"))
            verify(workspace.notice.text.indexOf("gone.swd") >= 0, workspace.notice.text)
            verify(workspace.notice.text.indexOf("No such file") >= 0 || workspace.notice.text.indexOf("vehicle_classes") >= 0,
                   workspace.notice.text)
        }

        function test_an_axle_refusal_names_the_rule() {
            workspace.tableTab.schema.chosenAxle = 0
            workspace.tableTab.schema.deleteAxle()        // a car keeps its two axles
            verify(workspace.notice.visible)
            compare(workspace.notice.text, "Cannot remove that axle")
            compare(workspace.notice.detail, "the vehicle has only two axles")
            var detail = findChild(workspace.notice.contentItem, "noticeDetail")
            verify(detail.visible)
            compare(detail.textFormat, Text.PlainText)
        }

        function test_a_refused_edit_names_the_cause() {
            TableModel.selectedRow = 0
            workspace.tableTab.commitEdit(0, 8, "heavy", "1.00", 0, function (text) {
                TableModel.setData(TableModel.index(0, 8), text, Qt.EditRole)
            })
            verify(workspace.notice.visible)
            compare(workspace.notice.detail, "W1 cannot hold 'heavy': it is not a number\n" + TableModel.lastErrorDetail())
            verify(TableModel.lastErrorDetail() !== "")
        }

        // Typed while a task reads the document (the check after a large file's opening), a
        // correction waits for the task's end instead of being refused with a message.
        function test_a_correction_during_a_task_waits_for_its_end() {
            TableModel.tasks.setBackgroundFrom("check", 0)
            TableModel.tasks.setBackgroundFrom("filter", 0)
            TableModel.selectedRow = 0
            var cell = function () { return TableModel.data(TableModel.index(0, 8)) }
            var write = function (text) { TableModel.setData(TableModel.index(0, 8), text, Qt.EditRole) }
            var before = cell()
            var typed = before === "1.50" ? "1.60" : "1.50"
            verify(TableModel.tasks.check().running)
            verify(TableModel.tasks.busy)
            workspace.tableTab.commitEdit(0, 8, typed, before, 0, write)
            verify(!workspace.notice.visible)
            compare(cell(), before)                      // not yet
            tryCompare(TableModel.tasks, "busy", false)
            tryVerify(function () { return cell() === typed })
            verify(!workspace.notice.visible)
            verify(TableModel.history.canUndo)

            // One whose vehicle the task's result hides is not written, and said so.
            var panel = workspace.tableTab.filterPanel
            var vehicle = TableModel.vehicleIdOfRow(0)
            var other = TableModel.data(TableModel.index(0, 1)) === "1" ? "2" : "1"
            panel.quantities[1].field.lower.text = other
            panel.quantities[1].field.upper.text = other
            verify(panel.apply(true))
            verify(TableModel.tasks.busy)
            workspace.tableTab.commitEdit(0, 8, "2.00", typed, 0, write)
            verify(!workspace.notice.visible)
            tryCompare(TableModel.tasks, "busy", false)
            tryCompare(workspace.notice, "visible", true)
            verify(workspace.notice.text.indexOf("the filter now hides that vehicle") >= 0, workspace.notice.text)
            panel.clear()
            compare(TableModel.data(TableModel.index(TableModel.rowOfVehicle(vehicle), 8)), typed)  // not "2.00"
            TableModel.tasks.setBackgroundFrom("check", 50000)
            TableModel.tasks.setBackgroundFrom("filter", 100000)
        }

        function test_save_as_copies_the_catalogue_by_default() {
            var target = Fixtures.freshCopy(false).replace("week.swd", "copy.swd")
            var folder = target.replace("/copy.swd", "")
            verify(!workspace.saveAsChecked(target, false))
            tryCompare(workspace.catalogueChoice, "opened", true)
            verify(!Fixtures.exists(target))
            keyClick(Qt.Key_Return)                      // the default: copy it
            tryCompare(workspace.catalogueChoice, "visible", false)
            verify(Fixtures.exists(target))
            compare(Fixtures.readText(folder + "/vehicle_classes.conf"),
                    Fixtures.readText(path.replace("week.swd", "vehicle_classes.conf")))
            compare(workspace.openedPath, target)
            open(target)                                  // and it opens again
            verify(!workspace.notice.visible)
        }

        function test_save_as_without_the_catalogue_warns() {
            var target = Fixtures.freshCopy(false).replace("week.swd", "bare.swd")
            workspace.saveAsChecked(target, false)
            tryCompare(workspace.catalogueChoice, "opened", true)
            var without = findChild(workspace.catalogueChoice.footer, "saveWithoutButton")
            verify(without !== null)
            mouseClick(without, without.width / 2, without.height / 2, Qt.LeftButton, Qt.NoModifier, 500)
            tryCompare(workspace.catalogueChoice, "visible", false)
            tryCompare(workspace, "saving", false)
            verify(Fixtures.exists(target))
            verify(!Fixtures.exists(target.replace("bare.swd", "vehicle_classes.conf")))
            verify(workspace.pathLabel.text.indexOf("no vehicle_classes.conf beside bare.swd") >= 0,
                   workspace.pathLabel.text)
        }

        function test_after_saving_the_visible_vehicles_the_status_line_says_what_save_does() {
            var panel = workspace.tableTab.filterPanel
            panel.quantities[1].field.lower.text = "2"    // lane 2 only
            verify(panel.apply())
            verify(workspace.saveAs(path.replace("week.swd", "visible.swd"), true))
            tryCompare(workspace.pathLabel, "text", "Now editing visible.swd \u2014 Save writes all 12 vehicles here")
            verify(workspace.save())
            tryCompare(workspace.pathLabel, "text", workspace.openedPath)
        }

        function test_recent_files_and_a_missing_one() {
            compare(workspace.recentFiles[0], path)
            var gone = path.replace("week.swd", "gone.swd")
            TableModel.desk.rememberFile(gone)
            compare(workspace.recentFiles[0], gone)
            verify(!workspace.openRecent(gone))
            verify(workspace.notice.visible)
            verify(workspace.notice.text.indexOf("no longer exists") >= 0, workspace.notice.text)
            verify(workspace.recentFiles.indexOf(gone) < 0)
            compare(workspace.recentFiles[0], path)
            compare(workspace.openedPath, path)           // the open file stays
        }

        function test_the_file_menu_lists_the_recent_files() {
            var other = Fixtures.freshCopy()
            open(other)
            mouseClick(workspace.fileButton, 5, 5, Qt.LeftButton, Qt.NoModifier, 500)
            var menu = findChild(workspace, "fileMenu")
            tryCompare(menu, "opened", true)
            var recent = null                             // the one submenu
            for (var i = 0; i < menu.count && !recent; ++i)
                recent = menu.menuAt(i)
            verify(recent !== null)
            verify(recent.count >= 2)
            compare(recent.itemAt(0).text, "1  " + other)
            compare(recent.itemAt(1).text, "2  " + path)
            menu.close()
            tryCompare(menu, "visible", false)
            recent.itemAt(1).triggered()
            tryCompare(workspace, "openedPath", path)
        }

        function test_a_dropped_file_opens() {
            var other = Fixtures.freshCopy()
            verify(workspace.openDropped(["file://" + other]))
            tryCompare(workspace, "busy", false)
            compare(workspace.openedPath, other)
        }

        function test_export_of_the_visible_vehicles_runs_in_the_background() {
            var panel = workspace.tableTab.filterPanel
            panel.quantities[1].field.lower.text = "2"    // lane 2 only
            verify(panel.apply())
            var target = path.replace("week.swd", "visible.csv")
            verify(workspace.exportVisible(target))
            verify(workspace.taskLabel.visible)
            compare(workspace.taskLabel.text, "Exporting 5 vehicles to visible.csv\u2026")
            tryCompare(workspace, "exportingTo", "", 30000)
            verify(!workspace.notice.visible, workspace.notice.text)
            verify(workspace.pathLabel.text.indexOf("5 vehicles exported to") === 0, workspace.pathLabel.text)
            compare(Fixtures.readText(target).split("\n").length, 7)    // header, 5 vehicles, after the last LF

            verify(workspace.exportVisible(path.replace("week.swd", "gone/visible.csv")))
            tryCompare(workspace, "exportingTo", "", 30000)
            verify(workspace.notice.visible)
            verify(workspace.notice.text.indexOf("were not exported") >= 0, workspace.notice.text)
        }

        function test_a_time_limit_can_be_picked() {
            var field = workspace.tableTab.filterPanel.quantities[0].field.lower
            verify(field.width >= field.implicitWidth)
            var button = findChild(field, "pickButton")
            mouseClick(button, button.width / 2, button.height / 2, Qt.LeftButton, Qt.NoModifier, 500)
            tryCompare(field.picker, "opened", true)
            compare(findChild(field.picker.contentItem, "pickerYear").value, 2021)   // the first recording day
            field.picker.close()
            tryCompare(field.picker, "visible", false)

            field.picker.start("2021-05-03-07-30-10-500", "")
            tryCompare(field.picker, "opened", true)
            findChild(field.picker.contentItem, "pickerHour").currentIndex = 9
            findChild(field.picker.contentItem, "pickerDay").currentIndex = 3
            keyClick(Qt.Key_Return)
            tryCompare(field.picker, "visible", false)
            compare(field.editText, "2021-05-04-09-30-10-000")
            compare(field.problem, "")
            field.clear()
        }

        function test_unclassified_and_the_class_name() {
            var row = -1
            for (var r = 0; r < TableModel.rowCount(); ++r)
                if (TableModel.data(TableModel.index(r, 2), Qt.DisplayRole) === "140")
                    row = r
            verify(row >= 0)
            TableModel.selectedRow = row
            compare(workspace.tableTab.metaInfo.classNameValue.text, "unclassified")
            compare(TableModel.data(TableModel.index(row, 2), Qt.DisplayRole), "140")   // the cell stays
            TableModel.selectedRow = 0
            verify(workspace.tableTab.metaInfo.classNameValue.text !== "")
            verify(workspace.tableTab.metaInfo.positionValue.text.indexOf("vehicle 1 ") === 0,
                   workspace.tableTab.metaInfo.positionValue.text)
        }
    }
}
