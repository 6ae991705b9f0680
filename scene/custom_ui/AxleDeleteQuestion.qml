import QtQuick 2.15
import QtQuick.Controls 2.15

// Asks before the chosen axle is removed, by the Delete key or button; Enter deletes, Escape
// keeps it.
KeyedDialog {
    id: root

    property int axle: -1
    property int row: -1

    title: qsTr("Delete axle")
    standardButtons: Dialog.Yes | Dialog.Cancel
    defaultButton: Dialog.Yes
    // a width of its own: sized by its buttons, whose width follows the dialog's, it loops
    width: Math.min(440, parent ? parent.width - 40 : 440)

    Label {
        objectName: "deleteQuestionText"
        width: root.availableWidth
        wrapMode: Text.Wrap
        focus: true
        text: qsTr("Delete axle %1 of the vehicle in row %2?").arg(root.axle + 1).arg(root.row + 1)
    }
}
