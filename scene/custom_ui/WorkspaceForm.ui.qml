import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

Page {
    id: page

    property alias fileButton: fileButton
    property alias openButton: openButton
    property alias saveButton: saveButton
    property alias saveAsButton: saveAsButton
    property alias editButton: editButton
    property alias undoButton: undoButton
    property alias redoButton: redoButton
    property alias toolBar: toolBar
    // what Undo and Redo would do, for their tooltips; empty: none
    property string undoTip
    property string redoTip
    // what the unsaved marker stands for, for its tooltip; empty: none
    property string dirtyTip
    property alias tabBar: tabBar
    property alias tableTab: tableTab
    property alias scatterTab: scatterTab
    property alias siteHealthTab: siteHealthTab
    property alias dirtyLabel: dirtyLabel
    property alias countLabel: countLabel
    property alias pathLabel: pathLabel
    property alias taskLabel: taskLabel
    property alias taskCancel: taskCancel
    property alias busyOverlay: busyOverlay
    property alias busyIndicator: busyIndicator
    property alias busyLabel: busyLabel
    property alias footerProgress: footerProgress

    header: ToolBar {
        id: toolBar

        RowLayout {
            anchors.fill: parent
            spacing: 2

            ToolButton {
                id: fileButton
                objectName: "fileButton"
                text: qsTr("File \u25BE")
            }
            ToolButton {
                id: openButton
                text: qsTr("Open\u2026")
            }
            ToolButton {
                id: saveButton
                text: qsTr("Save")
            }
            ToolButton {
                id: saveAsButton
                text: qsTr("Save As\u2026")
            }
            ToolSeparator {
            }
            ToolButton {
                id: editButton
                objectName: "editButton"
                text: qsTr("Edit \u25BE")
            }
            ToolButton {
                id: undoButton
                objectName: "undoButton"
                text: qsTr("Undo")
                ToolTip.visible: hovered && page.undoTip !== ""
                ToolTip.text: page.undoTip
                ToolTip.delay: 400
            }
            ToolButton {
                id: redoButton
                objectName: "redoButton"
                text: qsTr("Redo")
                ToolTip.visible: hovered && page.redoTip !== ""
                ToolTip.text: page.redoTip
                ToolTip.delay: 400
            }
            ToolSeparator {
            }
            TabBar {
                id: tabBar
                // gives up width before the unsaved marker is cut off at the smallest window
                Layout.preferredWidth: 300
                Layout.minimumWidth: 300
                Layout.maximumWidth: 360
                Layout.fillWidth: true
                palette.dark: "#d5d9e0"
                palette.brightText: "#374151"

                TabButton {
                    text: qsTr("Table")
                }
                TabButton {
                    text: qsTr("Chart")
                }
                TabButton {
                    text: qsTr("Site health")
                }
            }
            // a longer marker wraps onto two lines in a narrow window rather than being cut off
            Label {
                id: dirtyLabel
                color: "#b45309"
                font.bold: true
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                horizontalAlignment: Text.AlignRight
                lineHeight: 0.9
                Layout.fillWidth: true
                Layout.minimumWidth: Math.min(implicitWidth, 120)
                Layout.rightMargin: 10
                ToolTip.visible: dirtyHover.hovered && page.dirtyTip !== ""
                ToolTip.text: page.dirtyTip
                ToolTip.delay: 400

                HoverHandler {
                    id: dirtyHover
                }
            }
        }
    }

    StackLayout {
        id: stack
        anchors.fill: parent
        currentIndex: tabBar.currentIndex

        TableTab {
            id: tableTab
        }
        ScatterTab {
            id: scatterTab
        }
        SiteHealthTab {
            id: siteHealthTab
        }
    }

    footer: Pane {
        padding: 4
        leftPadding: 10
        rightPadding: 10
        background: Rectangle {
            color: "#eef0f3"
        }

        RowLayout {
            anchors.fill: parent
            spacing: 16

            Label {
                id: countLabel
                font.bold: true
            }
            BackgroundProgress {
                id: footerProgress
                objectName: "footerProgress"
            }
            Label {
                id: pathLabel
                elide: Text.ElideMiddle
                color: "#4b5563"
                Layout.fillWidth: true
            }
            BusyIndicator {
                running: taskLabel.visible
                visible: taskLabel.visible
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
            }
            Label {
                id: taskLabel
                visible: text !== ""
            }
            Button {
                id: taskCancel
                text: qsTr("Cancel")
                visible: taskLabel.visible
                flat: true
                padding: 2
            }
        }
    }

    Rectangle {
        id: busyOverlay
        anchors.fill: parent
        color: "#a0ffffff"
        visible: false

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
        }

        ColumnLayout {
            anchors.centerIn: parent
            spacing: 12

            BusyIndicator {
                id: busyIndicator
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                id: busyLabel
                font.pixelSize: 15
                Layout.alignment: Qt.AlignHCenter
            }
            // Wide enough for the count at its end, so that the centred row keeps Cancel still.
            BackgroundProgress {
                objectName: "overlayProgress"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 480
            }
        }
    }
}
