import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Before Save As: all vehicles of the file, or only those the table shows.
KeyedDialog {
    id: root

    property int allCount: 0
    property int visibleCount: 0
    readonly property bool filtered: visibleOnly.checked

    title: qsTr("Save As")
    standardButtons: Dialog.Ok | Dialog.Cancel

    onAboutToShow: allVehicles.checked = true

    ColumnLayout {
        spacing: 6
        focus: true

        Label {
            text: qsTr("Which vehicles go into the new file?")
        }
        RadioButton {
            id: allVehicles
            checked: true
            text: qsTr("All %1 vehicles").arg(Number(root.allCount).toLocaleString(Qt.locale(), "f", 0))
        }
        RadioButton {
            id: visibleOnly
            text: qsTr("Only the %1 vehicles the table shows").arg(Number(root.visibleCount).toLocaleString(Qt.locale(), "f", 0))
        }
        Label {
            objectName: "visibleOnlyNote"
            Layout.maximumWidth: 460
            Layout.leftMargin: 28
            visible: visibleOnly.checked
            wrapMode: Text.Wrap
            color: "#b45309"
            text: qsTr("The window then edits the new file, and the next Save writes all %1 vehicles into it, "
                       + "not only the visible ones.").arg(Number(root.allCount).toLocaleString(Qt.locale(), "f", 0))
        }
    }
}
