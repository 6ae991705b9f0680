import QtQuick 2.15
import QtQuick.Controls 2.15

// Before a value the file allows but no vehicle has is stored: the reason, and whether to store
// it anyway. Enter and Escape keep the old value; storing takes a deliberate choice (a click, or
// Enter once Tab has put the focus on Store).
KeyedDialog {
    id: root
    objectName: "plausibilityQuestion"

    property alias reason: reasonLabel.text
    property string value
    // what runs when the operator stores it anyway
    property var store: null

    title: qsTr("Store it anyway?")
    defaultAction: function () { root.reject() }
    width: Math.min(560, parent ? parent.width - 40 : 560)

    function ask(reasonText, valueText, action) {
        reason = reasonText
        value = valueText
        store = action
        open()
    }

    footer: DialogButtonBox {
        Button {
            objectName: "keepButton"
            text: qsTr("Keep the old value")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            highlighted: true
        }
        Button {
            objectName: "storeButton"
            text: qsTr("Store \u201C%1\u201D").arg(root.value)
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    onAccepted: {
        var action = store
        store = null
        if (action)
            action()
    }
    onRejected: store = null

    Column {
        width: root.availableWidth
        spacing: 8
        focus: true

        Label {
            id: reasonLabel
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("The file allows \u201C%1\u201D, but it is not physically plausible.").arg(root.value)
            textFormat: Text.PlainText
            color: "#4b5563"
        }
    }
}
