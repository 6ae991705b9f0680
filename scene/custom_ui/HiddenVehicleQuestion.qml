import QtQuick 2.15
import QtQuick.Controls 2.15

// A vehicle chosen on the chart that the table's filter hides: clear the filter (Enter) to
// select it, or leave the table as it is.
KeyedDialog {
    id: root

    property double vehicle: 0
    property bool showTable: false

    title: qsTr("Hidden by the filter")
    standardButtons: Dialog.Ok | Dialog.Cancel
    width: Math.min(520, parent ? parent.width - 40 : 520)

    Label {
        width: root.availableWidth
        wrapMode: Text.Wrap
        focus: true
        text: qsTr("The table's filter hides this vehicle. Clear the filter and select it?")
    }
}
