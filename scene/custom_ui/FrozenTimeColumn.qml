import QtQuick 2.15
import QtQuick.Controls 2.15

// The Time column drawn again over the table's left edge, in step with its vertical scrolling,
// so each row keeps its time in sight when the table scrolls right. A click selects the row.
Item {
    id: root

    property var table: null            // the TableTab
    readonly property int rowHeight: table ? table.rowHeight : 24
    // counts the changes of cells, so the times are read again
    property int revision: 0

    clip: true

    Connections {
        target: TableModel
        function onDataChanged() { root.revision++ }
        function onLayoutChanged() { root.revision++ }
        function onRowsInserted() { root.revision++ }
    }

    HeaderCell {
        id: head
        width: parent.width
        text: table ? table.header(0) : ""
        toolTip: table ? table.description(0) : ""
        onClicked: if (root.table) root.table.sortBy(0)
        z: 1
    }

    Rectangle {
        anchors.top: head.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        color: "#ffffff"

        ListView {
            id: rows
            anchors.fill: parent
            interactive: false
            model: root.table ? root.table.rowCount : 0
            contentY: root.table ? root.table.tableView.contentY : 0
            delegate: TableViewDelegate {
                objectName: "time_" + index
                width: rows.width
                height: root.rowHeight
                // the model's notice comes here before the view's count follows it: for a
                // moment a delegate may stand for a row that has gone
                text: root.revision >= 0 && index < TableModel.rowCount()
                      ? TableModel.data(TableModel.index(index, 0), Qt.DisplayRole) : ""
            }

            RowShading {
                objectName: "frozenShading"
                parent: rows.contentItem
                width: rows.width
                rowHeight: root.rowHeight
                rows: rows.count
                viewY: rows.contentY
                viewHeight: rows.height
                selectedFirst: TableModel.selectedRow
                selectedLast: TableModel.selectedRow
            }
            GridLines {
                parent: rows.contentItem
                edges: [rows.width]
                rowHeight: root.rowHeight
                rows: rows.count
                viewY: rows.contentY
                viewHeight: rows.height
            }
            MouseArea {
                parent: rows.contentItem
                z: 2
                width: rows.width
                height: rows.count * root.rowHeight
                onClicked: {
                    var row = Math.floor(mouse.y / root.rowHeight)
                    root.table.select(row, root.table.currentColumn)
                    root.table.tableView.forceActiveFocus()
                }
            }
        }
    }

    Rectangle {
        width: 2
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: "#9ca3af"
    }
}
