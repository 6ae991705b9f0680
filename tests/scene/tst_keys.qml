import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// The keyboard paths of the window: tabs, panes, the axle tools' letters, find, copy, Save As.
Item {
    id: window
    width: 1280
    height: 720

    Workspace {
        id: workspace
        anchors.fill: parent
    }

    TextEdit {
        id: pasteTarget
        visible: false
    }

    SignalSpy {
        id: quitSpy
        target: workspace
        signalName: "quitRequested"
    }

    TestCase {
        name: "Keys"
        when: windowShown

        property int defaultFrom: -1   // the find's background size, as the model sets it

        function init() {
            if (defaultFrom < 0)
                defaultFrom = TableModel.tasks.backgroundFrom("find")
            workspace.openFile(Fixtures.freshCopy())
            tryCompare(workspace, "busy", false)
            workspace.tabBar.currentIndex = 0
            TableModel.selectedRow = 0
            workspace.tableTab.tableView.forceActiveFocus()
        }

        function cleanup() {
            TableModel.tasks.setBackgroundFrom("find", defaultFrom)
            workspace.findBar.close()
            workspace.notice.close()
            workspace.saveChoice.close()
            workspace.tableTab.schema.deleteQuestion.close()
            tryCompare(workspace.saveChoice, "visible", false)
        }

        function axles() {
            return Number(TableModel.data(TableModel.index(TableModel.selectedRow, 4), Qt.DisplayRole))
        }

        // round all the tabs (table, chart, site health) and back
        function test_tabs_switch_with_ctrl_keys() {
            var last = workspace.tabBar.count - 1
            for (var i = 1; i <= last; ++i) {
                keyClick(Qt.Key_Tab, Qt.ControlModifier)
                compare(workspace.tabBar.currentIndex, i)
            }
            keyClick(Qt.Key_Tab, Qt.ControlModifier)
            compare(workspace.tabBar.currentIndex, 0)
            keyClick(Qt.Key_PageUp, Qt.ControlModifier)
            compare(workspace.tabBar.currentIndex, last)
            keyClick(Qt.Key_PageDown, Qt.ControlModifier)
            compare(workspace.tabBar.currentIndex, 0)
        }

        // Ctrl+Q asks the window to close (which asks about unsaved corrections); not while a
        // dialog owns the keyboard.
        function test_ctrl_q_quits() {
            quitSpy.clear()
            keyClick(Qt.Key_Q, Qt.ControlModifier)
            compare(quitSpy.count, 1)
            workspace.saveChoice.open()
            tryCompare(workspace.saveChoice, "opened", true)
            keyClick(Qt.Key_Q, Qt.ControlModifier)
            compare(quitSpy.count, 1)
        }

        function test_f6_visits_every_pane_and_comes_back() {
            var tab = workspace.tableTab
            verify(tab.tableView.activeFocus)
            keyClick(Qt.Key_F6)
            compare(workspace.keys.paneOf(window.Window.activeFocusItem), 1)      // a field of the filter
            verify(String(window.Window.activeFocusItem).indexOf("Field") >= 0, window.Window.activeFocusItem)
            keyClick(Qt.Key_F6)
            compare(workspace.keys.paneOf(window.Window.activeFocusItem), 2)      // the checks
            keyClick(Qt.Key_F6)
            verify(tab.schema.activeFocus)
            keyClick(Qt.Key_F6)
            verify(tab.metaInfo.activeFocus)
            keyClick(Qt.Key_F6)
            verify(tab.tableView.activeFocus)
            keyClick(Qt.Key_F6, Qt.ShiftModifier)
            verify(tab.metaInfo.activeFocus)
        }

        function test_axle_letters_act_only_in_the_drawing_pane() {
            var schema = workspace.tableTab.schema
            compare(axles(), 2)
            keyClick(Qt.Key_S)                            // in the table: an edit begins
            compare(workspace.tableTab.editRow, 0)
            keyClick(Qt.Key_Escape)
            compare(workspace.tableTab.editRow, -1)
            compare(axles(), 2)

            keyClick(Qt.Key_F6)
            keyClick(Qt.Key_F6)
            keyClick(Qt.Key_F6)
            verify(schema.activeFocus)
            keyClick(Qt.Key_Right)
            compare(schema.chosenAxle, 0)
            keyClick(Qt.Key_S)                            // split the first axle
            compare(axles(), 3)
            verify(workspace.dirty)

            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare(schema.chosenAxle, 1)
            keyClick(Qt.Key_Delete)                       // asks first
            tryCompare(schema.deleteQuestion, "opened", true)
            compare(axles(), 3)
            keyClick(Qt.Key_Escape)
            tryCompare(schema.deleteQuestion, "visible", false)
            compare(axles(), 3)
            verify(schema.activeFocus)
            keyClick(Qt.Key_Delete)
            tryCompare(schema.deleteQuestion, "opened", true)
            keyClick(Qt.Key_Return)
            tryCompare(schema.deleteQuestion, "visible", false)
            compare(axles(), 2)

            schema.distanceField.text = "1.0"
            schema.forceActiveFocus()
            keyClick(Qt.Key_A)                            // add an axle 1 m behind the first
            compare(axles(), 3)
        }

        // From the find's background size on, the view is searched off the GUI thread and the
        // model steps through the matches; the keys work alike.
        function test_find_goes_to_the_next_match_in_view_order_data() {
            return [{ tag: "at once", from: 0 },          // the model's own size
                    { tag: "in the background", from: 1 }]
        }

        function test_find_goes_to_the_next_match_in_view_order(data) {
            if (data.from > 0)
                TableModel.tasks.setBackgroundFrom("find", data.from)
            keyClick(Qt.Key_F, Qt.ControlModifier)
            tryCompare(workspace.findBar, "opened", true)
            verify(workspace.findBar.field.activeFocus)
            keyClick("c")
            keyClick("h")
            keyClick("e")
            keyClick("c")
            keyClick("k")                                 // "check plate" and "recheck"
            keyClick(Qt.Key_Return)
            tryCompare(TableModel, "selectedRow", 1)
            tryCompare(workspace.findBar, "countText", "1 of 2")
            keyClick(Qt.Key_Return)
            tryCompare(TableModel, "selectedRow", 9)
            keyClick(Qt.Key_Return)                       // around the end
            tryCompare(TableModel, "selectedRow", 1)
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            tryCompare(TableModel, "selectedRow", 9)

            workspace.findBar.field.text = "2021-05-04"
            keyClick(Qt.Key_Return)
            tryCompare(TableModel, "selectedRow", 10)     // the next one after row 9
            tryCompare(workspace.findBar, "countText", "4 of 5")
            workspace.findBar.field.text = "nowhere"
            keyClick(Qt.Key_Return)
            tryCompare(workspace.findBar, "countText", "no match")
            tryCompare(TableModel, "selectedRow", 10)
            keyClick(Qt.Key_Escape)
            tryCompare(workspace.findBar, "visible", false)
        }

        function test_copy_a_range_of_rows() {
            var first = findChild(workspace.tableTab.tableView, "cell_1_3")
            var last = findChild(workspace.tableTab.tableView, "cell_3_3")
            mouseClick(first, 5, 5, Qt.LeftButton, Qt.NoModifier, 500)
            mouseClick(last, 5, 5, Qt.LeftButton, Qt.ShiftModifier, 500)
            compare(workspace.tableTab.rangeFirst, 1)
            compare(workspace.tableTab.rangeLast, 3)
            keyClick(Qt.Key_C, Qt.ControlModifier)
            pasteTarget.text = ""
            pasteTarget.paste()
            var lines = pasteTarget.text.split("\n").filter(function (l) { return l !== "" })
            compare(lines.length, 4)
            compare(lines[0].split("\t")[0], "Time")
            compare(lines[1].split("\t")[0], TableModel.data(TableModel.index(1, 0), Qt.DisplayRole))
            compare(lines[3].split("\t").length, TableModel.columnCount())
            verify(workspace.pathLabel.text.indexOf("Rows 2 to 4 copied") === 0, workspace.pathLabel.text)

            keyClick(Qt.Key_Down, Qt.ShiftModifier)       // the range grows from its far end
            compare(workspace.tableTab.rangeLast, 4)
            keyClick(Qt.Key_Down)                         // a plain move ends it
            compare(workspace.tableTab.rangeFirst, workspace.tableTab.rangeLast)
        }

        // The rows go to the clipboard from the drawing pane as well, as they are after the edit
        // made there; a text field keeps Ctrl+C for its own text.
        function test_copy_after_an_axle_edit_copies_the_row_as_it_is_now() {
            var tab = workspace.tableTab
            tryVerify(function () { return findChild(tab.tableView, "cell_1_3") !== null })
            mouseClick(findChild(tab.tableView, "cell_1_3"), 5, 5)
            compare(TableModel.selectedRow, 1)
            keyClick(Qt.Key_C, Qt.ControlModifier)
            compare(pasted()[1].split("\t")[4], "5")

            tryVerify(function () { return findChild(tab.schema.drawing, "axle_0") !== null })
            mouseClick(findChild(tab.schema.drawing, "axle_0"))
            mouseClick(tab.schema.splitAxleButton)
            compare(axles(), 6)
            verify(!tab.tableView.activeFocus)
            keyClick(Qt.Key_C, Qt.ControlModifier)
            var lines = pasted()
            compare(lines.length, 2)
            compare(lines[1].split("\t")[4], "6")
            for (var c = 0; c < TableModel.columnCount(); ++c)
                compare(lines[1].split("\t")[c], TableModel.data(TableModel.index(1, c), Qt.DisplayRole))

            tab.schema.distanceField.text = "1.25"
            tab.schema.distanceField.forceActiveFocus()
            tab.schema.distanceField.selectAll()
            keyClick(Qt.Key_C, Qt.ControlModifier)
            pasteTarget.text = ""
            pasteTarget.paste()
            compare(pasteTarget.text, "1.25")
        }

        function pasted() {
            pasteTarget.text = ""
            pasteTarget.paste()
            return pasteTarget.text.split("\n").filter(function (l) { return l !== "" })
        }

        function test_the_time_column_stays_when_the_table_scrolls_right() {
            var tab = workspace.tableTab
            var frozen = findChild(tab, "frozenTime")
            verify(!frozen.visible)
            for (var i = 0; i < 23; ++i)
                keyClick(Qt.Key_Right)
            verify(tab.tableView.contentX > 0)
            verify(frozen.visible)
            keyClick(Qt.Key_Down)
            var cell = findChild(frozen, "time_1")
            verify(cell !== null)
            compare(cell.text, TableModel.data(TableModel.index(1, 0), Qt.DisplayRole))
            compare(TableModel.selectedRow, 1)
            var band = findChild(frozen, "selectionBand")
            verify(band.visible)
            compare(band.y, cell.y)
            compare(frozen.mapToItem(tab, 0, 0).x, tab.tableView.mapToItem(tab, 0, 0).x)
        }

        function test_columns_resize_by_their_header_edge() {
            var tab = workspace.tableTab
            var header = findChild(tab, "header_7")
            var edge = findChild(header, "edge")
            var before = tab.columnWidth(7)
            var p = edge.mapToItem(tab, 2, 10)           // the window's frame: the edge moves as it drags
            mousePress(tab, p.x, p.y)
            mouseMove(tab, p.x + 20, p.y, -1, Qt.LeftButton)
            mouseMove(tab, p.x + 40, p.y, -1, Qt.LeftButton)
            mouseRelease(tab, p.x + 40, p.y)
            compare(tab.columnWidth(7), before + 40)
            compare(header.width, before + 40)
            compare(tab.columnX(8), tab.columnX(7) + before + 40)
            tab.resetColumnWidths()
            compare(tab.columnWidth(7), before)
        }

        function test_save_as_has_an_explicit_key() {
            keyClick(Qt.Key_S, Qt.ControlModifier | Qt.ShiftModifier)
            tryCompare(workspace.saveChoice, "opened", true)
        }
    }
}
