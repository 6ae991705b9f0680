import QtQuick 2.15

// The lines between rows and columns, drawn once for the rows in sight rather than twice in
// every cell. Lives in a view's content item, under its cells and over the stripes: each line
// takes the last pixel column and row of a cell, which a selected cell leaves uncovered.
RowsInSight {
    id: root

    // the right edge of every column, in content coordinates
    property var edges: []
    property color lineColor: "#dcdcdc"

    readonly property real lastEdge: edges.length > 0 ? edges[edges.length - 1] : 0

    z: -1

    Repeater {
        model: root.rowsInSight
        Rectangle {
            y: (root.firstRow + index + 1) * root.rowHeight - 1
            width: root.lastEdge
            height: 1
            color: root.lineColor
        }
    }
    Repeater {
        model: root.edges.length
        Rectangle {
            x: root.edges[index] - 1
            y: root.firstRow * root.rowHeight
            width: 1
            height: root.rowsInSight * root.rowHeight
            color: root.lineColor
        }
    }
}
