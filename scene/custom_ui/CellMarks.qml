import QtQuick 2.15

// The marks of the rows in sight, over their cells: a ticked finding and what became of the
// vehicle at the left of the first column, and a corner on every value that differs from the
// file as opened. Drawn here, once a row, rather than as hidden items in every cell.
RowsInSight {
    id: root

    // the right edge of every column, in content coordinates
    property var edges: []
    // marksOf(row, revision): the row's marks (TableModel.rowMarks); a new revision reads them again
    property var marksOf: null
    property int revision: 0

    z: 1

    Repeater {
        model: root.marksOf ? root.rowsInSight : 0

        Item {
            readonly property int row: root.firstRow + index
            readonly property var marks: root.marksOf(row, root.revision)
            readonly property string kind: !marks.corrected && !marks.equalised ? ""
                                           : marks.divided ? "divided" : marks.axles ? "axles"
                                           : marks.corrected ? "corrected" : "equalised"

            objectName: "marks_" + row
            y: row * root.rowHeight
            height: root.rowHeight

            Rectangle {
                objectName: "findingMark"
                visible: parent.marks.findings !== undefined && parent.marks.findings.length > 0
                width: 5
                height: parent.height
                color: "#d97706"
            }

            Rectangle {
                objectName: "rowMarker"
                visible: parent.kind !== ""
                x: 6
                width: 4
                height: parent.height
                color: parent.kind === "divided" ? "#7c3aed" : parent.kind === "axles" ? "#c2410c"
                       : parent.kind === "corrected" ? "#d97706" : "#64748b"
            }

            Repeater {
                model: parent.marks.cells !== undefined ? parent.marks.cells : []
                Rectangle {
                    objectName: "cornerMark_" + modelData
                    x: root.edges[modelData] - width
                    width: 7
                    height: 7
                    color: "#d97706"
                }
            }
        }
    }
}
