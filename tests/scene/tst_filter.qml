import QtQuick 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// The filter panel of the table tab against the real model.
Item {
    id: window
    width: 1800
    height: 700

    TableTab {
        id: tab
        anchors.fill: parent
    }

    SignalSpy {
        id: refusedSpy
        target: tab.filterPanel
        signalName: "refused"
    }

    TestCase {
        name: "TableFilter"
        when: windowShown

        property var panel: tab.filterPanel

        function init() {
            verify(TableModel.update(Fixtures.freshCopy()))
            TableModel.selectedRow = 0
            panel.totalCount = TableModel.rowCount()
            panel.reset()
            refusedSpy.clear()
        }

        function type(field, text) {
            field.forceActiveFocus()
            field.text = text
        }

        function test_speed_limit_and_invert() {
            type(panel.quantities[3].field.lower, "80")   // km/h
            verify(panel.apply())
            compare(TableModel.rowCount(), 8)
            compare(panel.countText, "8 of 12 vehicles")
            panel.invert = true
            verify(panel.apply())
            compare(panel.countText, "4 of 12 vehicles")
            for (var row = 0; row < 4; ++row)
                verify(parseFloat(TableModel.data(TableModel.index(row, 3))) < 80)
        }

        function test_limits_go_in_their_fixed_order() {
            type(panel.quantities[1].field.lower, "2")
            type(panel.quantities[5].field.upper, "20")   // t
            compare(panel.limits(), ["", "", "2", "", "", "", "", "", "", "", "", "20", "", ""])
            verify(panel.apply())
            compare(TableModel.rowCount(), 3)             // lane 2, up to 20 t
        }

        function test_recording_days_are_offered() {
            compare(panel.days, ["2021-05-03-00-00-00-000", "2021-05-04-00-00-00-000"])
            var from = panel.quantities[0].field.lower
            var to = panel.quantities[0].field.upper
            compare(from.editText, "")
            from.currentIndex = 1
            verify(panel.apply())
            compare(TableModel.rowCount(), 5)
            from.clear()
            to.currentIndex = 0
            compare(to.editText, "2021-05-03-23-59-59-999")
            verify(panel.apply())
            compare(TableModel.rowCount(), 7)
        }

        function test_unusable_limits_are_shown() {
            var weight = panel.quantities[5].field.lower
            type(weight, "heavy")
            compare(weight.problem, "not a number")
            type(weight, "3,5")
            verify(weight.problem.indexOf("decimal point") >= 0)
            var time = panel.quantities[0].field.lower
            time.editText = "2021-05-03"
            verify(time.problem.indexOf("would not apply") >= 0)
            type(panel.quantities[2].field.upper, "1x")
            verify(panel.quantities[2].field.upper.problem !== "")
        }

        function test_a_weight_that_is_no_number_stops_the_filter() {
            type(panel.quantities[5].field.lower, "3,5")
            type(panel.quantities[1].field.lower, "2")
            var layouts = 0
            var count = function () { layouts++ }
            TableModel.layoutChanged.connect(count)
            verify(!panel.apply())
            TableModel.layoutChanged.disconnect(count)
            compare(layouts, 0)                           // the model was not asked
            compare(TableModel.rowCount(), 12)
            compare(refusedSpy.count, 1)
            var message = refusedSpy.signalArguments[0][0]
            verify(message.indexOf("Gross weight from \"3,5\"") >= 0, message)
        }

        function test_limits_the_model_cannot_read_are_handed_on_with_a_warning() {
            panel.quantities[0].field.lower.editText = "2021-05-03"
            type(panel.quantities[2].field.upper, "1x")
            type(panel.quantities[1].field.lower, "2")
            type(panel.quantities[1].field.upper, "2")
            verify(panel.apply())                         // lane 2 applies, the others do not
            compare(TableModel.rowCount(), 5)
            compare(refusedSpy.count, 1)
            var message = refusedSpy.signalArguments[0][0]
            verify(message.indexOf("do not apply") >= 0, message)
            verify(message.indexOf("Time from \"2021-05-03\"") >= 0, message)
            verify(message.indexOf("Class to \"1x\"") >= 0, message)
        }

        function test_selected_vehicle_follows_and_stays_in_view() {
            TableModel.selectedRow = 9
            var time = TableModel.getDataBykey("wim/ts")
            type(panel.quantities[3].field.lower, "90")
            verify(panel.apply())
            compare(TableModel.rowCount(), 4)
            compare(TableModel.selectedRow, 2)
            compare(TableModel.getDataBykey("wim/ts"), time)

            type(panel.quantities[3].field.lower, "100")  // drops it
            verify(panel.apply())
            compare(TableModel.selectedRow, 0)
            verify(tab.tableView.contentY <= 0)
        }

        function test_cleared_filter_keeps_the_selection_in_view() {
            window.height = 460                           // a few rows in sight
            type(panel.quantities[1].field.lower, "2")
            type(panel.quantities[1].field.upper, "2")
            verify(panel.apply())
            TableModel.selectedRow = 4                    // the last vehicle of lane 2
            var time = TableModel.getDataBykey("wim/ts")
            verify(panel.clear())
            compare(TableModel.selectedRow, 11)
            compare(TableModel.getDataBykey("wim/ts"), time)
            var view = tab.tableView
            verify(view.contentY <= 11 * tab.rowHeight && 12 * tab.rowHeight <= view.contentY + view.height,
                   "row 11 in view at " + view.contentY)
            window.height = 700
        }

        function test_clear_brings_every_vehicle_back() {
            type(panel.quantities[1].field.lower, "2")
            panel.invert = true
            verify(panel.apply())
            compare(TableModel.rowCount(), 7)
            verify(panel.clear())
            compare(panel.countText, "12 of 12 vehicles")
            compare(panel.invert, false)
            compare(panel.limits().join(""), "")
        }

        function test_filter_takes_the_open_edit_first() {
            panel.quantities[1].field.lower.text = "2"
            tryVerify(function () { return findChild(tab.tableView, "cell_0_23") !== null })
            tab.beginEdit(0, 23, "")
            keyClick("y")
            verify(panel.apply())                         // while the editor is open
            compare(tab.editRow, -1)
            TableModel.filter(["", "", "", "", "", "", "", "", "", "", "", "", "", ""], false)
            compare(TableModel.data(TableModel.index(0, 23)), "y")
        }

        function test_apply_button_and_enter() {
            type(panel.quantities[4].field.lower, "3")    // axles
            keyClick(Qt.Key_Return)
            compare(TableModel.rowCount(), 6)
            type(panel.quantities[4].field.lower, "5")
            mouseClick(findChild(panel, "applyButton"))
            compare(TableModel.rowCount(), 2)
        }
    }
}
