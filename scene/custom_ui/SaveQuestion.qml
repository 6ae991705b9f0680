import QtQuick 2.15
import QtQuick.Controls 2.15

// Asks what becomes of unsaved corrections before they would be lost.
Dialog {
    id: root

    property alias text: label.text

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    title: qsTr("Unsaved corrections")
    standardButtons: Dialog.Save | Dialog.Discard | Dialog.Cancel
    width: Math.min(560, parent ? parent.width - 40 : 560)

    Label {
        id: label
        width: root.availableWidth
        wrapMode: Text.Wrap
    }
}
