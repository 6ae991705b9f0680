import QtQuick 2.15
import Qt.labs.settings 1.1

// The vehicle table with its filter panel, the schematic and the details of the selected
// vehicle. The selected row is the model's; this file keeps only what the table shows on
// top of it: the sort mark, the current column and the cell being edited.
TableTabForm {
    id: root

    readonly property int rowHeight: 24
    readonly property int lastColumn: TableModel.columnTotal - 1
    readonly property int rowCount: TableModel.desk.rows
    readonly property bool loaded: TableModel.desk.loaded

    // the direction follows our own clicks: the same column again flips it, a new one
    // starts ascending, as the model sorts
    property int sortColumn: -1
    property bool sortAscending: true
    // grows when the view loses its order: a sort's end that comes after it marks nothing
    property int unsorted: 0

    property int currentColumn: 0
    property int editRow: -1
    property int editColumn: -1
    // a typed character that starts an edit; empty: the editor starts with the cell's text
    property string editSeed
    // the row that the last step (F3) selected: Enter there applies the offered correction
    property int steppedRow: -1

    signal refused(string message, string detail)

    // A correction committed while a task reads the document waits in the model for the task's
    // end instead of being refused: the keys typed into a cell during the check that follows a
    // large file's opening are not lost to a message. One that cannot be written then is said.
    Connections {
        target: TableModel.tasks
        function onCorrectionRefused(message, detail) { root.refused(message, detail) }
    }

    // the split between the table and the drawing, from one run to the next
    Settings {
        id: layoutSettings
        category: "layout"
        property var tableSplit
        property string columnWidths: ""
    }
    Component.onCompleted: {
        if (layoutSettings.tableSplit)
            split.restoreState(layoutSettings.tableSplit)
        var kept = layoutSettings.columnWidths !== "" ? JSON.parse(layoutSettings.columnWidths) : null
        if (kept && kept.length === TableModel.columnTotal)
            widths = kept
    }

    // The Time column stays in place when the table scrolls right.
    FrozenTimeColumn {
        objectName: "frozenTime"
        parent: root.tableView.parent
        table: root
        x: 0
        y: root.headerRow.parent.y
        width: root.columnWidth(0)
        height: root.headerRow.parent.height + root.tableView.height - (root.horizontalBar.visible ? root.horizontalBar.height : 0)
        z: 2
        visible: root.tableView.contentX > 0 && TableModel.desk.loaded
    }
    Component.onDestruction: layoutSettings.tableSplit = split.saveState()
    // something done that needs no answer ("3 rows copied")
    signal told(string message)

    // Rows first to last copied by Ctrl+C: Shift+click or Shift+arrow extends from the selected
    // row; any other move of the selection ends the range.
    property int rangeEnd: -1
    readonly property int rangeFirst: rangeEnd < 0 ? TableModel.selectedRow : Math.min(rangeEnd, TableModel.selectedRow)
    readonly property int rangeLast: rangeEnd < 0 ? TableModel.selectedRow : Math.max(rangeEnd, TableModel.selectedRow)

    function extendTo(row) {
        if (row < 0 || row >= TableModel.desk.rows)
            return
        rangeEnd = row === TableModel.selectedRow ? -1 : row
    }

    // Copies the selected rows as tab-separated text with a header line.
    function copySelection() {
        if (!TableModel.desk.rowSelected)
            return false
        var text = TableModel.desk.copyRows(rangeFirst, rangeLast)
        if (text === "") {
            refused(qsTr("Nothing was copied."), TableModel.lastError())
            return false
        }
        var rows = rangeLast - rangeFirst + 1
        told(rows === 1 ? qsTr("Row %1 copied with its header, tab-separated").arg(rangeFirst + 1)
                        : qsTr("Rows %1 to %2 copied with a header, tab-separated").arg(rangeFirst + 1).arg(rangeLast + 1))
        return true
    }

    // Ctrl+C copies the selected rows from any pane of the tab, the drawing's after an axle edit
    // too; a text field with the focus keeps the key for its own text.
    Shortcut {
        sequences: [StandardKey.Copy]
        enabled: root.visible && root.enabled && root.editRow < 0
        onActivated: root.copySelection()
    }



    Connections {
        target: TableModel
        function onLayoutChanged() {
            // rows now hold other vehicles: an open editor would write to the wrong one
            root.endEdit()
            root.rangeEnd = -1
            // read the model itself: notices may not have heard of this change yet
            if (TableModel.dataLoaded() && TableModel.sortedColumn() === "") {
                root.sortColumn = -1
                ++root.unsorted
            }
            root.revealSelection()
        }
        function onRowsInserted() { root.revealSelection() }
        function onSelectedRowChanged() {
            if (TableModel.selectedRow !== root.steppedRow)
                root.steppedRow = -1
            root.revealSelection()
        }
    }

    // The tooltip of a cell: the class of a vehicle in the class column, the reasons of the
    // ticked findings in the first; empty elsewhere.
    function cellToolTip(row, column) {
        if (column === 2) {
            var vehicleClass = TableModel.data(TableModel.index(row, 2), Qt.DisplayRole)
            return vehicleClass ? TableModel.desk.classDescription(vehicleClass) : ""
        }
        if (column === 0) {
            var found = TableModel.marks.get(row).findings
            return found ? found.join("\n") : ""
        }
        return ""
    }

    // the value in row, column differs from the file as opened
    function isCorrected(row, column) {
        var cells = TableModel.marks.get(row).cells
        return cells !== undefined && cells.indexOf(column) >= 0
    }

    function stepFinding(backwards) {
        finishEdit()
        steppedRow = -1
        if (checksPanel.step(backwards)) {
            steppedRow = TableModel.selectedRow
            tableView.forceActiveFocus()
        }
    }

    checksPanel.onNarrowingChanged: filterPanel.apply(true)
    checksPanel.onTold: told(message)
    filterPanel.onlyFindings: checksPanel.onlyFindings
    metaInfo.findingsView.onRefused: refused(message, detail)

    Shortcut {
        sequence: "F3"
        enabled: TableModel.desk.loaded && !TableModel.batch.loaded
        onActivated: root.stepFinding(false)
    }
    Shortcut {
        sequence: "Shift+F3"
        enabled: TableModel.desk.loaded && !TableModel.batch.loaded
        onActivated: root.stepFinding(true)
    }

    function header(column) {
        return TableModel.headerData(column, Qt.Horizontal)
    }

    // What the column holds, for its header's tooltip.
    function description(column) {
        return TableModel.columns.description(column)
    }

    // Column widths: the model's, or what the operator dragged them to (kept between runs).
    property var widths: defaultWidths()

    function defaultWidths() {
        var list = []
        for (var c = 0; c < TableModel.columnTotal; ++c)
            list.push(TableModel.columnWidthProvider(c))
        return list
    }

    function columnWidth(column) {
        return column >= 0 && column < widths.length ? widths[column] : TableModel.columnWidthProvider(column)
    }

    function setColumnWidth(column, width) {
        var list = widths.slice()
        list[column] = Math.round(width)
        widths = list
        layoutSettings.columnWidths = JSON.stringify(list)
        tableView.forceLayout()
    }

    function resetColumnWidths() {
        widths = defaultWidths()
        layoutSettings.columnWidths = ""
        tableView.forceLayout()
    }

    // the right edge of every column
    readonly property var columnEdges: {
        var edges = []
        var x = 0
        for (var c = 0; c < TableModel.columnTotal; ++c) {
            x += columnWidth(c)
            edges.push(x)
        }
        return edges
    }
    readonly property int tableWidth: columnX(TableModel.columnTotal)

    // the left edge of a column
    function columnX(column) {
        return column > 0 ? columnEdges[Math.min(column, columnEdges.length) - 1] : 0
    }

    // Scrolls the selected row, and the current column, into view.
    function revealSelection() {
        var row = TableModel.selectedRow
        if (row < 0 || row >= TableModel.rowCount())
            return
        var top = row * rowHeight
        var view = tableView.height
        if (top < tableView.contentY)
            tableView.contentY = top
        else if (top + rowHeight > tableView.contentY + view)
            tableView.contentY = Math.max(0, top + rowHeight - view)
        var left = columnX(currentColumn)
        var width = columnWidth(currentColumn)
        // the frozen Time column covers the left edge once the table is scrolled right
        if (currentColumn > 0 && left - tableView.contentX < columnWidth(0) && tableView.contentX > 0)
            tableView.contentX = Math.max(0, left - columnWidth(0))
        else if (left < tableView.contentX)
            tableView.contentX = left
        else if (left + width > tableView.contentX + tableView.width)
            tableView.contentX = Math.max(0, Math.min(left, left + width - tableView.width))
    }

    function select(row, column) {
        if (row < 0 || row >= TableModel.desk.rows)
            return
        rangeEnd = -1
        currentColumn = Math.max(0, Math.min(lastColumn, column))
        if (TableModel.selectedRow !== row)
            TableModel.selectedRow = row
        else
            revealSelection()
    }

    function sortBy(column) {
        if (!TableModel.desk.loaded)
            return
        // an open editor hands its text over before the rows move
        finishEdit()
        var since = unsorted
        TableModel.tasks.sort(column).finished.connect(function (ok, cancelled, message) {
            if (ok && since !== root.unsorted)
                return
            if (ok) {
                // as the model sorts: the same column again flips the direction
                root.sortAscending = column === root.sortColumn ? !root.sortAscending : true
                root.sortColumn = column
            } else if (!cancelled) {
                root.refused(qsTr("The table could not be sorted by %1.").arg(root.header(column)), message)
            }
        })
    }

    function beginEdit(row, column, seed) {
        if (row < 0 || row >= TableModel.desk.rows)
            return
        select(row, column)
        editSeed = seed
        editRow = row
        editColumn = column
    }

    // An open editor keeps its text when it loses the focus. The table view is a focus scope
    // that would hand the focus straight back to it, so the focus goes outside it.
    function finishEdit() {
        if (editRow >= 0)
            root.forceActiveFocus()
    }

    function endEdit() {
        if (editRow < 0)
            return
        editRow = -1
        editColumn = -1
        editSeed = ""
        tableView.forceActiveFocus()
    }

    // write(value) hands the text to the model (the delegate's model.edit, that is setData
    // with the edit role); its last failure, cleared by every edit, says whether it took it.
    // Asks before a value that is not physically plausible is stored: (row, column, value,
    // store) returns true when it asked; store() writes the value. null: no question.
    property var plausibilityCheck: null

    // The model's message and the rule that refused, where it names one.
    function refusalCause() {
        var rule = TableModel.lastErrorDetail()
        return TableModel.lastError() + (rule !== "" ? "\n" + rule : "")
    }

    // true when the model took the value: it clears its last failure first on every edit
    function wrote(write, value) {
        write(value)
        return TableModel.lastError() === ""
    }

    function commitEdit(row, column, value, original, move, write) {
        endEdit()
        // while a task reads the document the model keeps the value for the task's end
        var later = TableModel.tasks.busy
        var store = later ? function () { return TableModel.tasks.correctLater(row, column, value) }
                          : function () { return wrote(write, value) }
        if (value !== original && plausibilityCheck) {
            var asked = plausibilityCheck(row, column, value, function () {
                if (!store())
                    refused(qsTr("The value \"%1\" was refused for %2 in row %3; the cell keeps \"%4\".")
                            .arg(value).arg(header(column)).arg(row + 1).arg(original), refusalCause())
            })
            if (asked)
                return
        }
        if (value !== original) {
            if (!store()) {
                refused(qsTr("The value \"%1\" was refused for %2 in row %3; the cell keeps \"%4\".")
                        .arg(value).arg(header(column)).arg(row + 1).arg(original), refusalCause())
                return
            }
        }
        moveAfterCommit(row, column, move)
    }

    function moveAfterCommit(row, column, move) {
        if (move !== 0) {
            var next = column + move
            var nextRow = row
            if (next > lastColumn) {
                next = 0
                nextRow = row + 1
            } else if (next < 0) {
                next = lastColumn
                nextRow = row - 1
            }
            if (nextRow >= 0 && nextRow < TableModel.desk.rows)
                beginEdit(nextRow, next, "")
        }
    }

    function emptyText() {
        // the first file's open says so over the table
        if (!TableModel.desk.loaded && TableModel.tasks.busy)
            return ""
        if (!TableModel.desk.loaded)
            return qsTr("No file is open. Open an SWD file with Open (Ctrl+O).")
        if (TableModel.desk.rows === 0)
            return qsTr("No vehicle is in the view. Change or clear the filter.")
        return ""
    }

    filterPanel.onApplying: finishEdit()

    emptyHint.text: emptyText()
    emptyHint.visible: emptyHint.text !== ""

    headerRow.x: -tableView.contentX
    headerCells.model: TableModel.columns
    headerCells.delegate: HeaderCell {
        objectName: "header_" + index
        width: root.columnWidth(index)
        text: model.header
        toolTip: model.description
        onResized: root.setColumnWidth(index, newWidth)
        sortMark: root.sortColumn === index ? (root.sortAscending ? "\u25B2" : "\u25BC") : ""
        onClicked: root.sortBy(index)
    }

    tableView.model: TableModel
    tableView.contentWidth: tableWidth
    tableView.contentHeight: TableModel.desk.rows * rowHeight
    tableView.columnWidthProvider: function (column) { return root.columnWidth(column) }
    tableView.rowHeightProvider: function () { return root.rowHeight }
    tableView.delegate: TableViewDelegate {
        id: cellDelegate
        // a delegate waiting in the reuse pool still holds its last cell
        property bool pooled: false
        TableView.onPooled: {
            // scrolled out of sight during an edit: what was typed is kept
            if (editing)
                root.commitEdit(row, column, editor.text, editText, 0, function (text) { model.edit = text })
            pooled = true
        }
        TableView.onReused: pooled = false

        objectName: pooled ? "" : "cell_" + row + "_" + column
        text: display === undefined || display === null ? "" : display
        horizontalAlignment: (Number(textalignment) & (Qt.AlignLeft | Qt.AlignRight | Qt.AlignHCenter)) || Text.AlignHCenter
        editing: !pooled && row === root.editRow && column === root.editColumn
        editText: edit === undefined || edit === null ? "" : edit
        editSeed: root.editSeed
        // read again when the marks of this row are announced
        property int marksNotices: 0
        Connections {
            target: TableModel.marks
            enabled: !cellDelegate.pooled
            function onDataChanged(first, last) {
                if (row >= first.row && row <= last.row)
                    cellDelegate.marksNotices++
            }
            function onModelReset() { cellDelegate.marksNotices++ }
            function onLayoutChanged() { cellDelegate.marksNotices++ }
        }
        corrected: !pooled && marksNotices >= 0 && root.isCorrected(row, column)
        onCommitted: root.commitEdit(row, column, value, editText, move,
                                     function (text) { model.edit = text })
        onCancelled: root.endEdit()
    }

    CellLayers {
        table: root
    }

    Keys.onPressed: {
        // Keys that other panes left unhandled (Enter in a filter limit, which opens a message)
        // come here too: only the table's own keys act on the table.
        if (!tableView.activeFocus || editRow >= 0 || !TableModel.desk.loaded || TableModel.desk.rows === 0)
            return
        var row = TableModel.selectedRow
        var page = Math.max(1, Math.floor(tableView.height / rowHeight) - 1)
        var last = TableModel.desk.rows - 1
        if ((event.modifiers & Qt.ShiftModifier) && (event.key === Qt.Key_Up || event.key === Qt.Key_Down)) {
            var end = rangeEnd < 0 ? row : rangeEnd
            extendTo(Math.max(0, Math.min(last, end + (event.key === Qt.Key_Up ? -1 : 1))))
            event.accepted = true
            return
        }
        switch (event.key) {
        case Qt.Key_Up:
            select(Math.max(0, row - 1), currentColumn)
            break
        case Qt.Key_Down:
            select(Math.min(last, row + 1), currentColumn)
            break
        case Qt.Key_PageUp:
            select(Math.max(0, row - page), currentColumn)
            break
        case Qt.Key_PageDown:
            select(Math.min(last, row + page), currentColumn)
            break
        case Qt.Key_Home:
            select(0, currentColumn)
            break
        case Qt.Key_End:
            select(last, currentColumn)
            break
        case Qt.Key_Left:
            select(row, currentColumn - 1)
            break
        case Qt.Key_Right:
            select(row, currentColumn + 1)
            break
        case Qt.Key_Tab:
            select(row, currentColumn + 1)
            break
        case Qt.Key_Return:
        case Qt.Key_Enter:
            // right after a step, Enter takes the correction offered there
            if (row === steppedRow && metaInfo.findingsView.suggested !== "") {
                steppedRow = -1
                metaInfo.findingsView.apply()
                break
            }
            beginEdit(row, currentColumn, "")
            break
        case Qt.Key_F2:
            beginEdit(row, currentColumn, "")
            break
        default:
            if (event.text.length === 1 && event.text >= " " && event.text !== "\u007f"
                    && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))) {
                beginEdit(row, currentColumn, event.text)
                break
            }
            return
        }
        event.accepted = true
    }
}
