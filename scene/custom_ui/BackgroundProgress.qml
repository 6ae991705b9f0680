import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The model's running task: how far it is, Cancel, and what it does ("Sorting: 312,000 of
// 1,000,000 vehicles"). Shown only while a task runs.
RowLayout {
    id: root

    readonly property var task: TableModel.tasks.current

    visible: TableModel.tasks.busy
    spacing: 8

    // A plain bar: the style's progress bar leaks its scene-graph node when a window closes
    // while it runs.
    Rectangle {
        objectName: "backgroundBar"
        Layout.preferredWidth: 160
        Layout.preferredHeight: 8
        radius: 4
        color: "#e5e7eb"

        Rectangle {
            width: root.task && root.task.total > 0 ? parent.width * Math.min(1, root.task.done / root.task.total)
                                                    : parent.width
            height: parent.height
            radius: 4
            color: root.task && root.task.total > 0 ? "#2563eb" : "#93c5fd"
        }
    }
    // Before the text, which grows as the count does: the button stays where the pointer is.
    Button {
        objectName: "progressCancel"
        text: qsTr("Cancel")
        onClicked: TableModel.tasks.cancel()
    }
    Label {
        objectName: "progressText"
        text: root.task ? root.task.text : ""
        textFormat: Text.PlainText
    }
}
