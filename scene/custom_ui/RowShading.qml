import QtQuick 2.15

// The shade of every other row and the band of the selected rows, drawn once for the rows in
// sight: a background in every cell had the software renderer paint each cell twice. Lives in
// a view's content item, under its grid lines and cells.
Item {
    id: root

    property int rowHeight: 24
    property int rows: 0
    // the part of the content in sight
    property real viewY: 0
    property real viewHeight: 0
    // the selected rows, first to last; -1: none
    property int selectedFirst: -1
    property int selectedLast: -1
    property color shade: "#f6f7f9"
    property color selection: "#cfdcf5"

    // from an even row, so a stripe keeps its place while the view scrolls within a row pair
    readonly property int firstRow: Math.max(0, Math.floor(viewY / (2 * rowHeight)) * 2)
    readonly property int rowsInSight: Math.max(0, Math.min(rows - firstRow, Math.ceil(viewHeight / rowHeight) + 2))

    z: -2

    Repeater {
        // the odd rows
        model: Math.floor(root.rowsInSight / 2)
        Rectangle {
            y: (root.firstRow + 2 * index + 1) * root.rowHeight
            width: root.width
            height: root.rowHeight
            color: root.shade
        }
    }

    Rectangle {
        objectName: "selectionBand"
        visible: root.selectedFirst >= 0 && root.selectedFirst < root.rows
        y: root.selectedFirst * root.rowHeight
        width: root.width
        height: (Math.min(root.selectedLast, root.rows - 1) - root.selectedFirst + 1) * root.rowHeight
        color: root.selection
    }
}
