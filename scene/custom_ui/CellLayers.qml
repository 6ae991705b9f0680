import QtQuick 2.15
import QtQuick.Controls 2.15

// What the table (a TableTab) draws once for all cells in sight, in its view's content item:
// beneath them the stripes, the selection and the lines, over them the marks and the focus
// frame; and the cells' clicks and tooltips. Each cell is then only its text.
Item {
    id: root

    property var table: null

    RowShading {
        parent: table.tableView.contentItem
        width: table.tableWidth
        rowHeight: table.rowHeight
        rows: TableModel.desk.rows
        viewY: table.tableView.contentY
        viewHeight: table.tableView.height
        selectedFirst: TableModel.selectedRow >= 0 ? table.rangeFirst : -1
        selectedLast: table.rangeLast
    }
    GridLines {
        parent: table.tableView.contentItem
        edges: table.columnEdges
        rowHeight: table.rowHeight
        rows: TableModel.desk.rows
        viewY: table.tableView.contentY
        viewHeight: table.tableView.height
    }
    CellMarks {
        parent: table.tableView.contentItem
        edges: table.columnEdges
        rowHeight: table.rowHeight
        rows: TableModel.desk.rows
        viewY: table.tableView.contentY
        viewHeight: table.tableView.height
    }
    Rectangle {
        id: focusFrame
        objectName: "focusFrame"
        parent: table.tableView.contentItem
        z: 2
        visible: TableModel.desk.loaded && TableModel.selectedRow >= 0 && TableModel.selectedRow < TableModel.desk.rows
                 && !(table.editRow === TableModel.selectedRow && table.editColumn === table.currentColumn)
        x: table.columnX(table.currentColumn)
        y: TableModel.selectedRow * table.rowHeight
        width: table.columnWidth(table.currentColumn)
        height: table.rowHeight
        color: "transparent"
        border.color: "#2a62c9"
        border.width: 2
    }

    // The cells' clicks and tooltips. Under the cell being edited (z 3), so its editor takes
    // its own clicks.
    MouseArea {
        id: cellMouse
        parent: table.tableView.contentItem
        z: 2.5
        width: table.tableWidth
        height: TableModel.desk.rows * table.rowHeight
        hoverEnabled: true

        function cellAt(x, y) {
            var row = Math.floor(y / table.rowHeight)
            var edges = table.columnEdges
            for (var c = 0; c < edges.length; ++c)
                if (x < edges[c])
                    return row >= 0 && row < TableModel.desk.rows ? { row: row, column: c } : null
            return null
        }

        onClicked: {
            var cell = cellAt(mouse.x, mouse.y)
            if (!cell)
                return
            if (mouse.modifiers & Qt.ShiftModifier)
                table.extendTo(cell.row)
            else
                table.select(cell.row, cell.column)
            table.tableView.forceActiveFocus()
        }
        onDoubleClicked: {
            var cell = cellAt(mouse.x, mouse.y)
            if (cell)
                table.beginEdit(cell.row, cell.column, "")
        }
        onPositionChanged: hovered.moveTo(cellAt(mouse.x, mouse.y))
        onExited: hovered.moveTo(null)
    }
    // the cell under the pointer, for its tooltip to show above it
    Item {
        id: hovered
        parent: table.tableView.contentItem
        property int row: -1
        property int column: -1
        height: table.rowHeight
        ToolTip.delay: 500

        function moveTo(cell) {
            var row = cell ? cell.row : -1
            var column = cell ? cell.column : -1
            if (row === hovered.row && column === hovered.column)
                return
            hovered.row = row
            hovered.column = column
            var tip = cell ? table.cellToolTip(row, column) : ""
            if (tip === "") {
                ToolTip.hide()
                return
            }
            x = table.columnX(column)
            y = row * table.rowHeight
            width = table.columnWidth(column)
            ToolTip.show(tip)
        }
    }
    // a new view or document: the tooltip of the cell under the pointer is read again
    Connections {
        target: TableModel
        function onLayoutChanged() { hovered.moveTo(null) }
    }
}
