import QtQuick 2.15
import QtQuick.Controls 2.15

Rectangle {
    id: cell

    property alias label: label
    property alias editor: editorLoader.item
    property alias editorLoader: editorLoader
    property alias mouseArea: mouseArea
    property alias focusFrame: focusFrame
    property alias findingMark: findingMark
    property alias cornerMark: cornerMark
    property alias rowMarker: rowMarker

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

    // a corrected value: a corner in a colour that reads on light and dark rows
    Rectangle {
        id: cornerMark
        objectName: "cornerMark"
        width: 7
        height: 7
        anchors.top: parent.top
        anchors.right: parent.right
        color: "#d97706"
        visible: false
    }

    // what became of the vehicle, in the first column
    Rectangle {
        id: rowMarker
        objectName: "rowMarker"
        width: 4
        anchors.left: parent.left
        anchors.leftMargin: 6
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        visible: false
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

    // made only for the cell being edited: an editor in every cell doubled the cost of
    // filling the table
    Loader {
        id: editorLoader
        anchors.fill: parent
        active: false
        sourceComponent: CellEditor {}
    }
}
