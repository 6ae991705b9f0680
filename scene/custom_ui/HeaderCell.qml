import QtQuick 2.15
import QtQuick.Controls 2.15

// A column header: a click asks for a sort; the mark shows the direction of the last one.
Rectangle {
    id: root

    property alias text: label.text
    property string sortMark
    signal clicked()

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
}
