import QtQuick 2.15
import QtQuick.Controls 2.15

// An axle on the drawing: a band over the axle, numbered from 1, that chooses it.
Item {
    id: root

    property int number: 1
    property bool chosen: false
    signal clicked()

    implicitWidth: 16

    Rectangle {
        anchors.fill: parent
        color: root.chosen ? "#552a62c9" : (mouseArea.containsMouse ? "#332a62c9" : "transparent")
        border.color: root.chosen ? "#2a62c9" : (mouseArea.containsMouse ? "#7fa2e0" : "transparent")
        radius: 3
    }

    Rectangle {
        width: 16
        height: 16
        radius: 8
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        color: root.chosen ? "#2a62c9" : "#ffffff"
        border.color: "#2a62c9"

        Label {
            anchors.centerIn: parent
            text: root.number
            font.pixelSize: 10
            color: root.chosen ? "#ffffff" : "#2a62c9"
        }
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
