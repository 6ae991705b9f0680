import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Save As into a folder without a catalogue: the saved file could not be opened there. Copying
// the catalogue along is the default (Enter); saving without it is the explicit other choice.
KeyedDialog {
    id: root

    property string path
    property bool filtered: false
    property string folderName

    signal copyChosen()
    signal withoutChosen()

    title: qsTr("No vehicle class catalogue there")
    width: Math.min(580, parent ? parent.width - 40 : 580)

    onAccepted: copyChosen()

    ColumnLayout {
        width: root.availableWidth
        spacing: 8
        focus: true

        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: qsTr("The folder %1 has no vehicle_classes.conf. A file saved there cannot be opened "
                       + "until a catalogue lies beside it.").arg(root.folderName)
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("Copy the catalogue of the open file (and its wimdesk_checks.conf, if any) into that folder?")
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "copyCatalogueButton"
            text: qsTr("Copy the catalogue")
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            objectName: "saveWithoutButton"
            text: qsTr("Save without it")
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: {
                root.close()
                root.withoutChosen()
            }
        }
        Button {
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
