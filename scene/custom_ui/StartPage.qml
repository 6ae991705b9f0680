import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// What the window shows before a file is open: how to open one, and the files opened before.
Pane {
    id: root

    property var files: []

    signal openRequested()
    signal recentChosen(string path)

    background: Rectangle {
        color: "#ffffff"
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(640, root.availableWidth)
        spacing: 10

        Label {
            text: qsTr("No file is open")
            font.pixelSize: 20
            font.bold: true
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: "#4b5563"
            text: qsTr("Open an SWD file with Open (Ctrl+O), or drop one on the window. The vehicle class catalogue "
                       + "vehicle_classes.conf must lie beside it.")
        }
        Button {
            text: qsTr("Open\u2026")
            highlighted: true
            onClicked: root.openRequested()
        }
        Label {
            visible: root.files.length > 0
            text: qsTr("Recent files")
            font.bold: true
            Layout.topMargin: 12
        }
        Repeater {
            model: root.files
            delegate: ItemDelegate {
                objectName: "recent_" + index
                Layout.fillWidth: true
                contentItem: Column {
                    Label {
                        text: modelData.substring(modelData.lastIndexOf("/") + 1)
                        textFormat: Text.PlainText
                        font.bold: true
                    }
                    Label {
                        width: parent.width
                        text: modelData
                        textFormat: Text.PlainText
                        color: "#6b7280"
                        elide: Text.ElideMiddle
                        font.pixelSize: 11
                    }
                }
                onClicked: root.recentChosen(modelData)
            }
        }
    }
}
