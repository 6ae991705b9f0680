import QtQuick 2.15
import QtQuick.Controls 2.15

// The findings of the selected vehicle: each reason, and the correction the program offers for
// the first ticked one, applied with the button or with Enter after a step. A plain column: the
// wrapped reasons take its width, so their height never feeds back into a layout.
Column {
    id: root

    property int revision: 0
    readonly property int row: TableModel.selectedRow
    readonly property var found: revision >= 0 && TableModel.checks.findingsRevision >= 0 && TableModel.desk.rowSelected
                                 ? TableModel.checks.findings(row) : []
    readonly property string suggested: found.length > 0 ? TableModel.checks.suggestionOf(row) : ""
    readonly property string suggestionText: {
        for (var i = 0; i < found.length; ++i)
            if (found[i].check === suggested)
                return found[i].suggestion
        return ""
    }

    signal refused(string message, string detail)

    spacing: 4

    Connections {
        target: TableModel
        function onLayoutChanged() { root.revision++ }
        function onDataChanged() { root.revision++ }
    }

    // Applies the offered correction; false, with the reason told, when it was refused.
    function apply() {
        if (suggested === "")
            return false
        if (!TableModel.checks.applySuggestion(row, suggested)) {
            refused(qsTr("The correction \"%1\" was refused.").arg(suggestionText), TableModel.lastError()
                    + (TableModel.lastErrorDetail() !== "" ? ": " + TableModel.lastErrorDetail() : ""))
            return false
        }
        return true
    }

    Label {
        text: qsTr("Findings")
        font.bold: true
        visible: root.found.length > 0
    }

    Repeater {
        model: root.found
        delegate: Label {
            objectName: "finding_" + modelData.check
            text: modelData.name + ": " + modelData.reason
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: modelData.included ? "#92400e" : "#9ca3af"
            width: root.width
        }
    }

    // A correction names classes and axle groups and can be long: the text wraps, and the
    // tooltip repeats it whole. Both plain, as the text comes from the catalogue.
    Button {
        id: applyButton
        objectName: "applySuggestion"
        visible: root.suggested !== ""
        text: root.suggestionText
        width: root.width
        onClicked: root.apply()
        readonly property alias tipText: tip.text
        contentItem: Label {
            text: applyButton.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: applyButton.font
        }
        ToolTip {
            id: tip
            visible: applyButton.hovered
            delay: Qt.styleHints.mousePressAndHoldInterval
            text: qsTr("Apply: %1 (Enter after F3)").arg(root.suggestionText)
            contentItem: Label {
                text: tip.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }
    }
}
