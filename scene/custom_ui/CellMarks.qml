import QtQuick 2.15

// The marks of the rows in sight, over their cells: a ticked finding and what became of the
// vehicle at the left of the first column, and a corner on every value that differs from the
// file as opened. Drawn here, once a row, rather than as hidden items in every cell: a list of
// the model's row marks, in step with the table's scrolling, each row redrawn when the model
// announces its marks.
RowsInSight {
    id: root

    // the right edge of every column, in content coordinates
    property var edges: []
    // how many rows' marks were made: a jump of the table makes those in sight, not all between
    property int rowsMade: 0

    objectName: "cellMarks"
    z: 1

    ListView {
        id: list
        // over the part of the content in sight, showing the same rows
        y: root.viewY
        width: root.edges.length > 0 ? root.edges[root.edges.length - 1] : 0
        height: root.viewHeight
        interactive: false
        model: TableModel.marks
        // Follows the table's scrolling. A new list (the table sorted, filtered or opened) starts
        // at its top, and would fill every row from there to the table's place: it jumps there.
        function follow() {
            if (contentY === root.viewY)
                return
            if (count > 0 && !itemAtIndex(Math.min(root.firstRow, count - 1)))
                positionViewAtIndex(root.firstRow, ListView.Beginning)
            contentY = root.viewY
        }
        onContentYChanged: if (contentY !== root.viewY) Qt.callLater(follow)
        onCountChanged: Qt.callLater(follow)
        Connections {
            target: root
            function onViewYChanged() { list.follow() }
        }
        currentIndex: -1
        highlightFollowsCurrentItem: false
        keyNavigationEnabled: false
        cacheBuffer: 0

        delegate: Item {
            readonly property string kind: !model.corrected && !model.equalised ? ""
                                           : model.divided ? "divided" : model.axles ? "axles"
                                           : model.corrected ? "corrected" : "equalised"

            objectName: "marks_" + index
            Component.onCompleted: root.rowsMade++
            width: list.width
            height: root.rowHeight

            Rectangle {
                objectName: "findingMark"
                visible: model.findings !== undefined && model.findings.length > 0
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
                model: cells !== undefined ? cells : []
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
