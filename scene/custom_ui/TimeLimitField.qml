import QtQuick 2.15
import QtQuick.Controls 2.15

// A time limit: one of the recording days, or a record time typed in.
ComboBox {
    id: root

    readonly property string text: editText
    readonly property string problem: TableModel.columns.limitProblem("time", editText.trim())

    signal submitted()

    editable: true
    implicitHeight: 30
    font.pixelSize: 12
    // as wide as a whole record time, whatever the font
    implicitWidth: Math.ceil(sample.advanceWidth) + leftPadding + indicator.width + 26 + 18
    popup.width: Math.max(width, Math.ceil(sample.advanceWidth) + 48)

    TextMetrics {
        id: sample
        font: root.font
        text: "2023-03-06-00-08-02-995"
    }
    ToolTip.visible: problem !== "" && hovered
    ToolTip.text: problem
    onAccepted: root.submitted()

    // Beside typing: a picker for the date and the clock time, starting from the text or the
    // first day offered.
    readonly property alias picker: picker
    rightPadding: indicator.width + pickButton.width + 4

    ToolButton {
        id: pickButton
        objectName: "pickButton"
        text: "\u25F7"
        font.pixelSize: 12
        width: 26
        height: parent.height - 8
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: root.indicator.width
        focusPolicy: Qt.NoFocus
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Pick a date and time")
        onClicked: picker.start(root.editText, root.count > 0 ? root.textAt(0) : "")
    }

    DateTimePicker {
        id: picker
        y: root.height
        onPicked: {
            root.editText = text
            root.forceActiveFocus()
        }
    }

    function clear() {
        currentIndex = -1
        editText = ""
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: "#d32f2f"
        border.width: 2
        radius: 2
        visible: root.problem !== ""
    }
}
