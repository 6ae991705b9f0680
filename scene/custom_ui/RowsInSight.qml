import QtQuick 2.15

// A layer of a view's content item that draws only for the rows in sight (RowShading,
// GridLines, CellMarks), from the view's scroll position.
Item {
    property int rowHeight: 24
    property int rows: 0
    // the part of the content in sight
    property real viewY: 0
    property real viewHeight: 0

    readonly property int firstRow: Math.max(0, Math.floor(viewY / rowHeight))
    // from firstRow, every row the view shows at least in part; the same count while the view
    // scrolls, so a repeater over it keeps its items
    readonly property int rowsInSight: Math.max(0, Math.min(rows - firstRow, Math.ceil(viewHeight / rowHeight) + 1))
}
