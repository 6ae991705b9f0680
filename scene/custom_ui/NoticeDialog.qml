import QtQuick 2.15
import QtQuick.Controls 2.15

// A message with an OK button, inside the window.
Dialog {
    id: root

    property alias text: label.text
    // the cause, as the program gives it; it may quote file content, so it is plain text
    property alias detail: detailLabel.text

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    standardButtons: Dialog.Ok
    width: Math.min(560, parent ? parent.width - 40 : 560)

    Column {
        width: root.availableWidth
        spacing: 8

        Label {
            id: label
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            focus: true
            Keys.onReturnPressed: root.accept()
            Keys.onEnterPressed: root.accept()
        }
        Label {
            id: detailLabel
            objectName: "noticeDetail"
            width: parent.width
            visible: text !== ""
            wrapMode: Text.WrapAnywhere
            textFormat: Text.PlainText
            color: "#7f1d1d"
        }
    }
}
