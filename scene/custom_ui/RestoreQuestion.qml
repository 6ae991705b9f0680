import QtQuick 2.15
import QtQuick.Controls 2.15

// After opening a file whose journal holds corrections that were never saved: restore them
// (the default), discard them, or decide at the next opening.
KeyedDialog {
    id: root
    objectName: "restoreQuestion"

    property int count: 0
    property string date
    readonly property alias messageText: message.text

    signal restoreChosen()
    signal discardChosen()

    closePolicy: Popup.CloseOnEscape
    title: qsTr("Unsaved corrections found")
    width: Math.min(600, parent ? parent.width - 40 : 600)

    footer: DialogButtonBox {
        Button {
            objectName: "restoreButton"
            text: qsTr("Restore them")
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            objectName: "discardButton"
            text: qsTr("Discard them")
            DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
            onClicked: {
                root.close()
                root.discardChosen()
            }
        }
        Button {
            objectName: "laterButton"
            text: qsTr("Decide later")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }

    onAccepted: restoreChosen()

    Label {
        id: message
        width: root.availableWidth
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        focus: true
        text: (root.count === 1 ? qsTr("1 unsaved correction from %1 was found for this file.").arg(root.date)
                                : qsTr("%1 unsaved corrections from %2 were found for this file.").arg(Number(root.count).toLocaleString(Qt.locale(), "f", 0)).arg(root.date))
              + "\n" + qsTr("Decide later keeps them for the next time this file is opened; new corrections are kept apart.")
    }
}
