import QtQuick 2.15
import QtQuick.Controls 2.15

// A column header: a click asks for a sort; the mark shows the direction of the last one.
Rectangle {
    id: root

    property alias text: label.text
    property string sortMark
    property string toolTip
    signal clicked()
    // the right edge dragged to this width
    signal resized(real newWidth)

    ToolTip.visible: toolTip !== "" && mouseArea.containsMouse && !edge.pressed
    ToolTip.text: toolTip
    ToolTip.delay: 600

    implicitHeight: 28
    color: mouseArea.pressed ? "#d5d9e0" : (mouseArea.containsMouse ? "#e6e9ee" : "#eef0f3")

    Label {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: mark.visible ? mark.width + 6 : 4
        // a wide column's name stays in sight at its left edge
        horizontalAlignment: root.width > 200 ? Text.AlignLeft : Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.bold: true
        elide: Text.ElideRight
    }

    Label {
        id: mark
        anchors.right: parent.right
        anchors.rightMargin: 3
        anchors.verticalCenter: parent.verticalCenter
        text: root.sortMark
        visible: root.sortMark !== ""
        color: "#2a62c9"
        font.pixelSize: 10
    }

    Rectangle {
        width: 1
        color: "#c4c8cf"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
    }

    Rectangle {
        height: 1
        color: "#c4c8cf"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }

    // the edge to drag for another width
    MouseArea {
        id: edge
        objectName: "edge"
        width: 8
        anchors.right: parent.right
        anchors.rightMargin: -4
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        cursorShape: Qt.SplitHCursor
        preventStealing: true
        property real startX: 0
        property real startWidth: 0
        onPressed: {
            startX = mapToItem(null, mouse.x, 0).x
            startWidth = root.width
        }
        onPositionChanged: if (pressed) root.resized(Math.max(24, startWidth + mapToItem(null, mouse.x, 0).x - startX))
    }
}
