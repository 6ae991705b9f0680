import QtQuick 2.15
import QtQuick.Controls 2.15

// After opening a file whose journal holds corrections that were never saved: restore them
// (the default), discard them, or decide at the next opening. Several journals are asked about
// one after the other, oldest first.
KeyedDialog {
    id: root
    objectName: "restoreQuestion"

    property int count: 0
    property string date
    // which of how many undecided journals this one is
    property int place: 1
    property int journals: 1
    readonly property alias messageText: message.text

    signal restoreChosen()
    signal discardChosen()

    closePolicy: Popup.CloseOnEscape
    title: journals > 1 ? qsTr("Unsaved corrections found (%1 of %2)").arg(place).arg(journals)
                        : qsTr("Unsaved corrections found")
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
    // Each question starts at its default: a button clicked at an earlier one keeps no focus.
    onAboutToShow: message.forceActiveFocus()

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
