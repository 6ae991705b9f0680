import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Ctrl+F: finds vehicles by the start of their record time, their number plate or their note.
// Enter goes to the next match in the order the table shows (Shift+Enter to the one before),
// Escape closes. The matches are read afresh when the text or the table's order changes.
Popup {
    id: root

    property var table: null        // the TableTab that shows and selects the rows
    property var matches: []
    property int current: -1        // index into matches of the row last gone to
    readonly property alias field: field
    readonly property string countText: field.text === "" ? ""
                                        : matches.length === 0 ? qsTr("no match")
                                        : current < 0 ? qsTr("%1 matches").arg(Number(matches.length).toLocaleString(Qt.locale(), "f", 0))
                                        : qsTr("%1 of %2").arg(Number(current + 1).toLocaleString(Qt.locale(), "f", 0)).arg(Number(matches.length).toLocaleString(Qt.locale(), "f", 0))

    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 6

    onOpened: {
        field.forceActiveFocus()
        field.selectAll()
        refresh()
    }
    onClosed: if (table) table.tableView.forceActiveFocus()

    Connections {
        target: TableModel
        function onLayoutChanged() { if (root.visible) root.refresh() }
        function onRowsInserted() { if (root.visible) root.refresh() }
        function onDataChanged() { if (root.visible) refreshLater.restart() }
    }

    Timer {
        id: refreshLater
        interval: 250
        onTriggered: root.refresh()
    }

    function refresh() {
        refreshLater.stop()
        matches = field.text === "" ? [] : TableModel.findRows(field.text)
        current = matches.indexOf(TableModel.selectedRow)
    }

    // The first match behind the selected row (before it, going back), around the end.
    function go(step) {
        if (refreshLater.running)
            refresh()
        if (matches.length === 0)
            return false
        var selected = TableModel.selectedRow
        var next = -1
        if (step > 0) {
            for (var i = 0; i < matches.length && next < 0; ++i)
                if (matches[i] > selected)
                    next = i
            if (next < 0)
                next = 0
        } else {
            for (var j = matches.length - 1; j >= 0 && next < 0; --j)
                if (matches[j] < selected)
                    next = j
            if (next < 0)
                next = matches.length - 1
        }
        current = next
        table.select(matches[next], table.currentColumn)
        return true
    }

    RowLayout {
        spacing: 6

        Label {
            text: qsTr("Find")
        }
        TextField {
            id: field
            objectName: "findField"
            selectByMouse: true
            placeholderText: qsTr("time (2023-03-06-08), plate or note")
            Layout.preferredWidth: Math.max(260, implicitWidth)
            onTextChanged: refreshLater.restart()
            Keys.onReturnPressed: root.go((event.modifiers & Qt.ShiftModifier) ? -1 : 1)
            Keys.onEnterPressed: root.go((event.modifiers & Qt.ShiftModifier) ? -1 : 1)
        }
        Label {
            objectName: "findCount"
            text: root.countText
            color: root.matches.length === 0 ? "#b91c1c" : "#374151"
            Layout.minimumWidth: 90
        }
        ToolButton {
            text: "\u2191"
            enabled: root.matches.length > 0
            onClicked: root.go(-1)
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Previous match (Shift+Enter)")
        }
        ToolButton {
            text: "\u2193"
            enabled: root.matches.length > 0
            onClicked: root.go(1)
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Next match (Enter)")
        }
        ToolButton {
            text: "\u2715"
            onClicked: root.close()
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Close (Escape)")
        }
    }
}
