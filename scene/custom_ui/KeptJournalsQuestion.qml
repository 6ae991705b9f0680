import QtQuick 2.15
import QtQuick.Controls 2.15

// Before Save writes over a file that has journals of corrections kept with "Decide later": once
// written, the file is another one and they no longer fit it. Decide now (the default) offers
// them again; Save anyway writes and keeps them aside; Escape cancels the save.
KeyedDialog {
    id: root
    objectName: "keptJournalsQuestion"

    property int journals: 0
    property string folder
    readonly property alias messageText: message.text

    signal decideChosen()
    signal saveChosen()

    closePolicy: Popup.CloseOnEscape
    title: qsTr("Corrections kept for later")
    width: Math.min(600, parent ? parent.width - 40 : 600)

    footer: DialogButtonBox {
        Button {
            objectName: "decideButton"
            text: qsTr("Decide now")
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            objectName: "saveAnywayButton"
            text: qsTr("Save anyway")
            DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
            onClicked: {
                root.close()
                root.saveChosen()
            }
        }
        Button {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }

    onAccepted: decideChosen()
    // Each question starts at its default: a button clicked at an earlier one keeps no focus.
    onAboutToShow: message.forceActiveFocus()

    Label {
        id: message
        width: root.availableWidth
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        focus: true
        text: (root.journals === 1 ? qsTr("1 journal of corrections kept with \u201cDecide later\u201d is neither restored nor discarded.")
                                   : qsTr("%1 journals of corrections kept with \u201cDecide later\u201d are neither restored nor discarded.").arg(root.journals))
              + "\n" + qsTr("Once the file is saved they no longer fit it: they are then only kept aside in %1.").arg(root.folder)
    }
}
