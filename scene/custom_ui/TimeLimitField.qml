import QtQuick 2.15
import QtQuick.Controls 2.15
import "../utils/conversions.js" as Conv

// A time limit: one of the recording days, or a record time typed in.
ComboBox {
    id: root

    readonly property string text: editText
    readonly property string problem: Conv.limitProblem("time", editText)

    signal submitted()

    editable: true
    font.pixelSize: 12
    // as wide as a whole record time, whatever the font
    implicitWidth: Math.ceil(sample.advanceWidth) + leftPadding + indicator.width + 14
    popup.width: Math.max(width, Math.ceil(sample.advanceWidth) + 48)

    TextMetrics {
        id: sample
        font: root.font
        text: "2023-03-06-00-08-02-995"
    }
    ToolTip.visible: problem !== "" && hovered
    ToolTip.text: problem
    onAccepted: root.submitted()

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
