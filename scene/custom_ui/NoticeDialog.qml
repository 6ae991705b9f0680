import QtQuick 2.15
import QtQuick.Controls 2.15

// A message with an OK button, inside the window.
Dialog {
    id: root

    property alias text: label.text

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Ok
    width: Math.min(560, parent ? parent.width - 40 : 560)

    Label {
        id: label
        width: root.availableWidth
        wrapMode: Text.Wrap
        focus: true
        Keys.onReturnPressed: root.accept()
        Keys.onEnterPressed: root.accept()
    }
}
