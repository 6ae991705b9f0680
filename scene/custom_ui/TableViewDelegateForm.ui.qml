import QtQuick 2.15
import QtQuick.Controls 2.15

Rectangle {
    id: cell

    property alias label: label
    property alias editor: editor
    property alias mouseArea: mouseArea
    property alias focusFrame: focusFrame
    property alias findingMark: findingMark

    implicitWidth: 60
    implicitHeight: 24
    color: "#ffffff"

    Label {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
        elide: Text.ElideRight
    }

    Rectangle {
        id: rightLine
        width: 1
        color: "#dcdcdc"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
    }

    Rectangle {
        id: bottomLine
        height: 1
        color: "#dcdcdc"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    Rectangle {
        id: findingMark
        width: 5
        color: "#d97706"
        visible: false
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
    }

    Rectangle {
        id: focusFrame
        anchors.fill: parent
        color: "transparent"
        border.color: "#2a62c9"
        border.width: 2
        visible: false
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
    }

    CellEditor {
        id: editor
        anchors.fill: parent
        visible: false
    }
}
