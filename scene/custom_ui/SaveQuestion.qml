import QtQuick 2.15
import QtQuick.Controls 2.15

// Asks what becomes of unsaved corrections before they would be lost; Enter saves them.
KeyedDialog {
    id: root

    property alias text: label.text

    title: qsTr("Unsaved corrections")
    standardButtons: Dialog.Save | Dialog.Discard | Dialog.Cancel
    defaultButton: Dialog.Save
    width: Math.min(560, parent ? parent.width - 40 : 560)

    Label {
        id: label
        width: root.availableWidth
        wrapMode: Text.Wrap
    }
}
