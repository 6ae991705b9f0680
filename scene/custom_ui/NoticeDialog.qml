import QtQuick 2.15
import QtQuick.Controls 2.15

// A message with an OK button, inside the window.
KeyedDialog {
    id: root

    property alias text: label.text
    // the cause, as the program gives it; it may quote file content, so it is plain text
    property alias detail: detailLabel.text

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
