import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

Pane {
    id: pane

    property alias caption: caption
    property alias drawingArea: drawingArea
    property alias drawing: drawing
    property alias image: image
    property alias drawingMouse: drawingMouse
    property alias markers: markers
    property alias placeMarker: placeMarker
    property alias emptyLabel: emptyLabel
    property alias axleChoice: axleChoice
    property alias deleteAxleButton: deleteAxleButton
    property alias splitAxleButton: splitAxleButton
    property alias distanceField: distanceField
    property alias addAxleButton: addAxleButton
    property alias divideButton: divideButton
    property alias hint: hint
    property alias column: column
    property alias tools: tools
    property int drawingMinimumHeight: 60

    padding: 8
    // the pane holds more than the column: its height is the column's
    contentHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 6

        Label {
            id: caption
            font.bold: true
            Layout.fillWidth: true
            elide: Text.ElideRight
        }

        Flickable {
            id: drawingArea
            clip: true
            contentWidth: drawing.width
            contentHeight: drawing.height
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: drawingMinimumHeight

            ScrollBar.horizontal: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            Item {
                id: drawing
                width: image.width
                height: image.height

                Image {
                    id: image
                    y: 20
                    cache: false
                    asynchronous: false
                    smooth: false
                }

                MouseArea {
                    id: drawingMouse
                    anchors.fill: parent
                    cursorShape: Qt.CrossCursor
                }

                Rectangle {
                    id: placeMarker
                    width: 2
                    height: drawing.height
                    color: "#e65100"
                    visible: false
                }

                Repeater {
                    id: markers
                }
            }
        }

        Label {
            id: emptyLabel
            color: "#6b7280"
            visible: false
        }

        // wraps onto a second line where the pane is narrow, so no tool is cut off
        Flow {
            id: tools
            spacing: 6
            Layout.fillWidth: true

            Label {
                text: qsTr("Axle")
                height: axleChoice.height
                verticalAlignment: Text.AlignVCenter
            }
            ComboBox {
                id: axleChoice
                height: 32
                width: 120
            }
            Button {
                id: deleteAxleButton
                height: 32
                width: implicitContentWidth + leftPadding + rightPadding + 8
                text: qsTr("Delete")
            }
            Button {
                id: splitAxleButton
                height: 32
                width: implicitContentWidth + leftPadding + rightPadding + 8
                text: qsTr("Split")
            }
            ToolSeparator {
            }
            Label {
                text: qsTr("At")
                height: axleChoice.height
                verticalAlignment: Text.AlignVCenter
            }
            LimitField {
                id: distanceField
                kind: "number"
                placeholderText: qsTr("metres")
                width: 72
                height: axleChoice.height
            }
            Label {
                text: qsTr("m behind axle 1")
                height: axleChoice.height
                verticalAlignment: Text.AlignVCenter
            }
            Button {
                id: addAxleButton
                height: 32
                width: implicitContentWidth + leftPadding + rightPadding + 8
                text: qsTr("Add axle")
            }
            Button {
                id: divideButton
                height: 32
                width: implicitContentWidth + leftPadding + rightPadding + 8
                text: qsTr("Divide")
            }
        }

        Label {
            id: hint
            color: "#6b7280"
            font.pixelSize: 11
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
    }
}
