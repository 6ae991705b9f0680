import QtQuick 2.15

// The shade of every other row and the band of the selected rows, drawn once for the rows in
// sight: a background in every cell had the software renderer paint each cell twice. Lives in
// a view's content item, under its grid lines and cells.
RowsInSight {
    id: root

    // the selected rows, first to last; -1: none
    property int selectedFirst: -1
    property int selectedLast: -1
    property color shade: "#f6f7f9"
    property color selection: "#cfdcf5"

    // the stripes start at an even row, one before firstRow at most: the count stays the same
    // while the view scrolls, so the repeater keeps its items
    readonly property int firstPair: firstRow - firstRow % 2
    readonly property int stripes: Math.max(0, Math.floor(Math.min(rows - firstPair, rowsInSight + 1) / 2))

    z: -2

    Repeater {
        // the odd rows
        model: root.stripes
        Rectangle {
            y: (root.firstPair + 2 * index + 1) * root.rowHeight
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
