import QtQuick 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// The table tab against the real model: rows, header sorts, in-place edits.
Item {
    id: window
    width: 2100
    height: 900

    TableTab {
        id: tab
        anchors.fill: parent
    }

    SignalSpy {
        id: refusedSpy
        target: tab
        signalName: "refused"
    }

    TestCase {
        name: "TableTab"
        when: windowShown

        function init() {
            verify(TableModel.update(Fixtures.freshCopy()))
            TableModel.selectedRow = 0
            tab.sortColumn = -1
            refusedSpy.clear()
            tab.tableView.contentY = 0
            tab.tableView.forceActiveFocus()
            waitForRendering(tab)
        }

        function cellAt(row, column) {
            var cell = null
            tryVerify(function () {
                cell = findChild(tab.tableView, "cell_" + row + "_" + column)
                return cell !== null && cell.visible
            }, 3000, "no cell at " + row + "," + column)
            return cell
        }

        // the selection band the table draws covers row
        function selectedInView(row) {
            var band = findChild(tab.tableView, "selectionBand")
            return band.visible && band.y <= row * tab.rowHeight && (row + 1) * tab.rowHeight <= band.y + band.height
        }

        // the focus frame the table draws is on the cell
        function currentInView(row, column) {
            var frame = findChild(tab.tableView, "focusFrame")
            var cell = cellAt(row, column)
            return frame.visible && frame.x === cell.x && frame.y === cell.y && frame.width === cell.width
        }

        function typeText(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }

        function column(col) {
            var values = []
            for (var row = 0; row < TableModel.rowCount(); ++row)
                values.push(parseFloat(cellAt(row, col).text))
            return values
        }

        function test_rows_and_headers_after_opening() {
            compare(tab.rowCount, 12)
            compare(cellAt(0, 0).text, "2021-05-03-06-12-01-250")
            compare(cellAt(1, 3).text, "82.80")          // 23 m/s in km/h
            compare(cellAt(1, 23).text, "check plate")
            compare(cellAt(1, 23).horizontalAlignment, Text.AlignLeft)
            compare(cellAt(1, 7).horizontalAlignment, Text.AlignHCenter)
            compare(findChild(tab, "header_7").text, "GVW")
            compare(findChild(tab, "header_23").text, "Note")
            compare(findChild(tab, "header_0").width, 150)
            compare(cellAt(0, 23).width, 600)
            verify(selectedInView(0))
            verify(!selectedInView(1))
        }

        function test_click_selects_the_row() {
            mouseClick(cellAt(3, 2))
            compare(TableModel.selectedRow, 3)
            verify(selectedInView(3))
            verify(!selectedInView(0))
            verify(currentInView(3, 2))
        }

        // the shown column is in order; the view catches up with a new order at its next polish
        function ordered(col, ascending) {
            tryVerify(function () {
                var values = column(col)
                for (var i = 1; i < values.length; ++i)
                    if (ascending ? values[i - 1] > values[i] : values[i - 1] < values[i])
                        return false
                return true
            }, 3000, (ascending ? "ascending " : "descending ") + column(col))
        }

        function test_header_sorts_and_flips() {
            var gvw = findChild(tab, "header_7")
            mouseClick(gvw)
            compare(TableModel.sortedColumn(), "wim/gvw")
            tryCompare(gvw, "sortMark", "\u25B2")        // once the sort's task has ended
            ordered(7, true)

            mouseClick(gvw)
            tryCompare(gvw, "sortMark", "\u25BC")
            ordered(7, false)
            compare(cellAt(0, 7).text, "37.72")

            mouseClick(gvw)
            tryCompare(gvw, "sortMark", "\u25B2")
            ordered(7, true)

            var speed = findChild(tab, "header_3")
            mouseClick(speed)
            tryCompare(speed, "sortMark", "\u25B2")
            compare(gvw.sortMark, "")
            compare(TableModel.sortedColumn(), "wim/v")
            ordered(3, true)
        }

        function test_sort_keeps_the_selected_vehicle_in_view() {
            window.height = 520                          // a few rows in sight
            mouseClick(cellAt(1, 0))                     // the heaviest vehicle
            var time = TableModel.getDataBykey("wim/ts")
            mouseClick(findChild(tab, "header_7"))       // heaviest goes last
            compare(TableModel.selectedRow, 11)
            compare(TableModel.getDataBykey("wim/ts"), time)
            var view = tab.tableView
            tryVerify(function () {
                return view.contentY <= 11 * tab.rowHeight
                        && (11 + 1) * tab.rowHeight <= view.contentY + view.height
            }, 3000, "the selected row is scrolled into view")
            verify(selectedInView(11))
            window.height = 900
        }

        function test_new_file_drops_the_sort_mark() {
            mouseClick(findChild(tab, "header_7"))
            verify(TableModel.update(Fixtures.freshCopy()))
            compare(tab.sortColumn, -1)
            compare(findChild(tab, "header_7").sortMark, "")
        }

        function test_double_click_edit_commits_through_the_model() {
            var cell = cellAt(0, 8)
            compare(cell.text, "0.61")
            mouseDoubleClickSequence(cell)
            compare(tab.editRow, 0)
            compare(tab.editColumn, 8)
            verify(cell.editor.activeFocus)
            compare(cell.editor.text, "0.61")
            typeText("1.5")                              // replaces the selected text
            keyClick(Qt.Key_Return)
            compare(tab.editRow, -1)
            tryCompare(cellAt(0, 8), "text", "1.50")
            compare(cellAt(0, 7).text, "2.06")           // gross weight follows
            compare(refusedSpy.count, 0)
        }

        function test_escape_leaves_the_cell() {
            var cell = cellAt(1, 23)
            mouseDoubleClickSequence(cell)
            typeText("xyz")
            keyClick(Qt.Key_Escape)
            compare(tab.editRow, -1)
            verify(!cell.editor || !cell.editor.visible)
            compare(cellAt(1, 23).text, "check plate")
            compare(TableModel.data(TableModel.index(1, 23), Qt.EditRole), "check plate")
            compare(refusedSpy.count, 0)
        }

        function test_typing_and_f2_start_editing() {
            mouseClick(cellAt(0, 23))
            typeText("new")
            compare(tab.editRow, 0)
            compare(tab.editColumn, 23)
            compare(cellAt(0, 23).editor.text, "new")
            keyClick(Qt.Key_Enter)
            tryCompare(cellAt(0, 23), "text", "new")

            mouseClick(cellAt(2, 16))
            keyClick(Qt.Key_F2)
            compare(tab.editColumn, 16)
            compare(cellAt(2, 16).editor.text, "4.00")
            keyClick(Qt.Key_Escape)
            compare(cellAt(2, 16).text, "4.00")
        }

        function test_tab_moves_to_the_next_cell() {
            mouseDoubleClickSequence(cellAt(0, 8))
            typeText("2")
            keyClick(Qt.Key_Tab)
            compare(tab.editRow, 0)
            compare(tab.editColumn, 9)
            tryCompare(cellAt(0, 8), "text", "2.00")
            compare(cellAt(0, 9).editor.text, "0.56")
            verify(cellAt(0, 9).editor.activeFocus)
            keyClick(Qt.Key_Escape)
            compare(tab.editRow, -1)
        }

        function test_sort_takes_the_open_edit_first() {
            mouseDoubleClickSequence(cellAt(0, 8))
            typeText("9")
            mouseClick(findChild(tab, "header_8"))       // W1, ascending: 9 t goes last
            compare(tab.editRow, -1)
            ordered(8, true)
            compare(cellAt(11, 8).text, "9.00")
        }

        function test_edit_scrolled_out_of_sight_is_kept() {
            window.height = 460                          // a few rows in sight
            mouseDoubleClickSequence(cellAt(0, 23))
            typeText("seen")
            tab.tableView.contentY = 8 * tab.rowHeight   // row 0 leaves the view
            tryCompare(tab, "editRow", -1)
            compare(TableModel.data(TableModel.index(0, 23)), "seen")
            keyClick(Qt.Key_Down)                        // the keys work the table again
            compare(TableModel.selectedRow, 1)
            window.height = 900
        }

        function test_refused_edit_keeps_the_value_and_says_why() {
            mouseDoubleClickSequence(cellAt(0, 8))
            typeText("heavy")
            keyClick(Qt.Key_Return)
            compare(refusedSpy.count, 1)
            var message = refusedSpy.signalArguments[0][0]
            verify(message.indexOf("\"heavy\"") >= 0, message)
            verify(message.indexOf("W1") >= 0, message)
            verify(message.indexOf("row 1") >= 0, message)
            compare(cellAt(0, 8).text, "0.61")
        }

        function test_unchanged_text_writes_nothing() {
            var changes = 0
            var count = function () { changes++ }
            TableModel.dataChanged.connect(count)
            mouseDoubleClickSequence(cellAt(0, 8))
            keyClick(Qt.Key_Return)
            TableModel.dataChanged.disconnect(count)
            compare(changes, 0)
            compare(refusedSpy.count, 0)
        }

        function test_arrow_keys_move_the_selection() {
            mouseClick(cellAt(2, 4))
            keyClick(Qt.Key_Down)
            compare(TableModel.selectedRow, 3)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(TableModel.selectedRow, 1)
            keyClick(Qt.Key_Right)
            compare(tab.currentColumn, 5)
            keyClick(Qt.Key_End)
            compare(TableModel.selectedRow, 11)
        }
    }
}
