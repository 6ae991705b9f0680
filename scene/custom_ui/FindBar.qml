import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Ctrl+F: finds vehicles by the start of their record time, their number plate or their note.
// Enter goes to the next match in the order the table shows (Shift+Enter to the one before),
// Escape closes. The matches are read afresh when the text or the table's order changes.
// A large view is searched off the GUI thread; the model keeps those matches and steps
// through them, so that a million of them never become a list here.
Popup {
    id: root

    property var table: null        // the TableTab that shows and selects the rows
    property var matches: []
    property int current: -1        // index into the matches of the row last gone to
    readonly property alias field: field
    // the matches are the model's (found in the background) rather than the list above
    property bool kept: false
    property int keptCount: 0
    property var findTask: null     // a find of ours runs in the background
    property bool again: false      // the text or the view changed meanwhile: find again after it
    property int pendingStep: 0     // Enter while the find ran: go once it is done
    readonly property bool finding: findTask !== null
    readonly property int count: kept ? keptCount : matches.length
    readonly property string countText: field.text === "" ? ""
                                        : finding ? qsTr("finding\u2026")
                                        : count === 0 ? qsTr("no match")
                                        : current < 0 ? qsTr("%1 matches").arg(Number(count).toLocaleString(Qt.locale(), "f", 0))
                                        : qsTr("%1 of %2").arg(Number(current + 1).toLocaleString(Qt.locale(), "f", 0)).arg(Number(count).toLocaleString(Qt.locale(), "f", 0))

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
        // a background find starts from the event loop, never inside another task's notices
        function onLayoutChanged() { if (root.visible) root.refreshSoon() }
        function onRowsInserted() { if (root.visible) root.refreshSoon() }
        function onDataChanged() { if (root.visible) refreshLater.restart() }
    }
    // another task ran: find once it has ended
    Connections {
        target: TableModel.tasks
        enabled: root.again && !root.finding
        function onBusyChanged() {
            if (!TableModel.tasks.busy) {
                root.again = false
                refreshLater.restart()
            }
        }
    }

    function found(ok) {
        findTask = null
        kept = ok
        keptCount = ok ? TableModel.desk.foundCount() : 0
        current = ok ? TableModel.desk.foundIndex(TableModel.selectedRow) : -1
        if (again) {
            again = false
            refreshLater.restart()
        } else if (pendingStep !== 0 && kept) {
            var step = pendingStep
            pendingStep = 0
            go(step)
        }
    }

    // the model says from what size a find runs in the background
    function large() {
        return table !== null && TableModel.tasks.inBackground("find")
    }

    function refreshSoon() {
        if (large())
            refreshLater.restart()
        else
            refresh()
    }

    Timer {
        id: refreshLater
        interval: 250
        onTriggered: root.refresh()
    }

    function refresh() {
        refreshLater.stop()
        kept = false
        keptCount = 0
        if (field.text !== "" && large()) {
            matches = []
            current = -1
            if (finding) {
                // ours: stop it and find the new text once it has ended
                again = true
                findTask.cancel()
            } else if (TableModel.tasks.busy) {
                again = true  // another task runs: after it
            } else {
                var task = TableModel.tasks.find(field.text)
                findTask = task.running ? task : null
                task.finished.connect(found)
            }
            return
        }
        matches = field.text === "" ? [] : TableModel.desk.findRows(field.text)
        current = matches.indexOf(TableModel.selectedRow)
    }

    // The model's next match for a large view, the list's otherwise.
    function nextMatch(step) {
        var selected = TableModel.selectedRow
        if (kept) {
            var row = TableModel.desk.nextFound(selected, step < 0)
            return { row: row, index: TableModel.desk.foundIndex(row) }
        }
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
        return { row: matches[next], index: next }
    }

    // The first match behind the selected row (before it, going back), around the end.
    function go(step) {
        if (refreshLater.running)
            refresh()
        if (finding || again) {
            pendingStep = step
            return true
        }
        if (count === 0)
            return false
        var next = nextMatch(step)
        current = next.index
        table.select(next.row, table.currentColumn)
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
            color: root.count === 0 && !root.finding ? "#b91c1c" : "#374151"
            Layout.minimumWidth: 90
        }
        ToolButton {
            text: "\u2191"
            enabled: root.count > 0
            onClicked: root.go(-1)
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Previous match (Shift+Enter)")
        }
        ToolButton {
            text: "\u2193"
            enabled: root.count > 0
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
