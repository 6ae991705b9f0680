import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Qt.labs.platform 1.1 as Platform
import "../utils/conversions.js" as Conv

// The log of a batch correction beside the open file: its vehicles as a list, each selected in
// the table with what the batch did and the values before and after; F3 and Shift+F3 step
// through them while the panel is open, and one correction at a time can be undone.
Pane {
    id: root

    // the entry shown, -1 for none
    property int current: -1
    // why the entry's vehicle cannot be shown or undone; "" when it can
    property string status: ""
    readonly property var batch: TableModel.batch

    signal refused(string title, string message, string detail)

    visible: batch.loaded
    padding: 8
    background: Rectangle {
        color: "#f8fafc"
        border.color: "#94a3b8"
    }

    // Asks for the log, in the open file's folder.
    function chooseLog() {
        logDialog.folder = batch.folder
        logDialog.open()
    }

    function openLog(path) {
        if (!batch.open(path)) {
            refused(qsTr("Review batch corrections"), qsTr("The log %1 was not read:").arg(Conv.fileNameOf(path))
                    + "\n" + TableModel.lastError(), TableModel.lastErrorDetail())
            return false
        }
        current = -1
        show(batch.count > 0 ? 0 : -1)
        // after the window has taken the keyboard back from the file dialog
        Qt.callLater(list.forceActiveFocus)
        return true
    }

    // Shows the entry and selects its vehicle in the table.
    function show(entry) {
        current = entry
        list.currentIndex = entry
        status = ""
        if (entry < 0)
            return
        var row = batch.rowOfEntry(entry)
        if (row < 0)
            status = qsTr("The filter hides this vehicle.")
        else
            TableModel.selectedRow = row
    }

    function step(backwards) {
        show(batch.nextEntry(current, backwards))
    }

    function undoCurrent() {
        if (current < 0)
            return
        if (!batch.undoCorrection(current)) {
            refused(qsTr("Undo refused"), TableModel.lastError(), TableModel.lastErrorDetail())
            return
        }
        show(current)
        list.forceActiveFocus()
    }

    Connections {
        target: root.batch
        function onLoadedChanged() {
            if (!root.batch.loaded)
                root.current = -1
        }
    }

    // While the panel is open F3 steps through the log; the findings have it otherwise.
    Shortcut {
        sequence: "F3"
        enabled: root.visible
        onActivated: root.step(false)
    }
    Shortcut {
        sequence: "Shift+F3"
        enabled: root.visible
        onActivated: root.step(true)
    }
    Keys.onEscapePressed: root.batch.close()

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                font.bold: true
                elide: Text.ElideMiddle
                textFormat: Text.PlainText
                text: qsTr("Batch corrections: %1").arg(Conv.fileNameOf(root.batch.logPath))
            }
            ToolButton {
                objectName: "batchReviewClose"
                text: "\u2715"
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Close the log (Escape)")
                onClicked: root.batch.close()
            }
        }

        ListView {
            id: list
            objectName: "batchReviewList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 200
            clip: true
            focus: true
            activeFocusOnTab: true
            model: root.batch
            highlightMoveDuration: 0
            ScrollBar.vertical: ScrollBar {
            }
            highlight: Rectangle {
                color: list.activeFocus ? "#bfdbfe" : "#e2e8f0"
            }
            // the list's own arrow keys move through the entries as F3 does
            onCurrentIndexChanged: if (currentIndex !== root.current) root.show(currentIndex)
            delegate: ItemDelegate {
                width: ListView.view.width
                height: line.implicitHeight + 8
                focusPolicy: Qt.NoFocus
                onClicked: {
                    root.show(index)
                    list.forceActiveFocus()
                }
                contentItem: Label {
                    id: line
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: model.undone ? "#64748b" : "#0f172a"
                    text: qsTr("%1  %2  lane %3  %4").arg(model.position).arg(model.time).arg(model.lane)
                          .arg(model.undone ? qsTr("undone") : model.result)
                }
            }
        }

        // the entry shown: what the batch did, why, and every value it changed
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 200
            clip: true
            visible: root.current >= 0

            Label {
                id: details
                objectName: "batchReviewDetails"
                width: root.availableWidth
                wrapMode: Text.WrapAnywhere
                textFormat: Text.PlainText
                text: root.current < 0 ? "" : root.describe(root.current)
            }
        }

        Label {
            Layout.fillWidth: true
            visible: text !== ""
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: "#7f1d1d"
            text: root.status
        }

        RowLayout {
            Layout.fillWidth: true
            Button {
                text: qsTr("Previous")
                focusPolicy: Qt.NoFocus
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Previous entry (Shift+F3)")
                enabled: root.batch.count > 0
                onClicked: root.step(true)
            }
            Button {
                text: qsTr("Next")
                focusPolicy: Qt.NoFocus
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Next entry (F3)")
                enabled: root.batch.count > 0
                onClicked: root.step(false)
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "batchReviewUndo"
                text: qsTr("Undo this correction")
                focusPolicy: Qt.NoFocus
                // a task reads or replaces the document meanwhile
                enabled: root.current >= 0 && root.entryCanUndo && !TableModel.tasks.busy
                onClicked: root.undoCurrent()
            }
        }
    }

    // the roles of the entry shown, refreshed with every change of the list
    property int revision: 0
    Connections {
        target: root.batch
        function onDataChanged() { root.revision++ }
        function onModelReset() { root.revision++ }
    }
    readonly property bool entryCanUndo: revision >= 0 && current >= 0 && current < batch.count
                                         && value(current, "canUndo") === true

    function value(entry, name) {
        return batch.entry(entry)[name]
    }

    function describe(entry) {
        var e = batch.entry(entry)
        if (revision < 0 || e.position === undefined)
            return ""
        var lines = []
        lines.push(qsTr("Vehicle %1 of the file read, %2 of this file")
                   .arg(e.position).arg(e.outputPositions.join(qsTr(" and "))))
        lines.push(qsTr("Result: %1").arg(e.undone ? qsTr("undone here (as the file read held it)") : e.result))
        if (e.check !== "")
            lines.push(qsTr("Check: %1").arg(e.check))
        if (e.correction !== "")
            lines.push(qsTr("Correction: %1").arg(e.correction))
        if (e.findings.length > 0)
            lines.push(qsTr("Findings:") + "\n  " + e.findings.join("\n  "))
        var changes = e.changesText
        lines.push(changes !== "" ? qsTr("Before \u2192 after:") + "\n  " + changes.split("\n").join("\n  ")
                                  : qsTr("No value changed."))
        return lines.join("\n")
    }

    Platform.FileDialog {
        id: logDialog
        title: qsTr("Review batch corrections: choose the log")
        fileMode: Platform.FileDialog.OpenFile
        nameFilters: [qsTr("Logs of corrections (*.jsonl)"), qsTr("All files (*)")]
        onAccepted: root.openLog(Conv.urlToPath(file))
    }
}
