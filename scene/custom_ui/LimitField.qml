import QtQuick 2.15
import QtQuick.Controls 2.15

// One filter limit as typed. kind decides what it must look like ("time", "number",
// "integer" or "text"); a limit that cannot be used gets a red frame and says why.
TextField {
    id: root

    property string kind: "text"
    // the program's readers judge the text as the filter hands it over, trimmed
    readonly property string problem: TableModel.columns.limitProblem(kind, text.trim())

    signal submitted()

    implicitWidth: 52
    // compact, so that the filter's rows leave the table its room in a small window
    implicitHeight: 30
    topPadding: 4
    bottomPadding: 4
    font.pixelSize: 12
    selectByMouse: true
    horizontalAlignment: TextInput.AlignHCenter
    ToolTip.visible: problem !== "" && (hovered || activeFocus)
    ToolTip.text: problem
    onAccepted: root.submitted()

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: "#d32f2f"
        border.width: 2
        radius: 2
        visible: root.problem !== ""
    }
}
