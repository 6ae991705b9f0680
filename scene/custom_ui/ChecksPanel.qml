import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The checks beside the filter: each check with the number of vehicles it finds and a tick,
// "Show only these", and the steps to the next or previous vehicle with a ticked finding.
Pane {
    id: root

    // the view holds only the vehicles with a ticked finding (within the filter's limits)
    readonly property alias onlyFindings: onlyBox.checked
    readonly property string settingsError: TableModel.desk.loaded && TableModel.checks.findingsRevision >= 0 ? TableModel.checks.checksError() : ""
    property string status: ""
    // The check of the whole document did not run to its end (cancelled, or it could not start):
    // the counts are not known, and nothing starts it again by itself. One that waits for
    // another task starts when that ends.
    readonly property bool incomplete: TableModel.desk.loaded && !TableModel.tasks.busy && TableModel.checks.findingsRevision >= 0
                                       && !TableModel.checks.findingsComplete()
    // the model's running task checks the whole document
    readonly property bool checking: TableModel.tasks.current !== null && TableModel.tasks.current.kind === "check"

    // the view must be filtered again: a tick changed while only the findings are shown
    signal narrowingChanged()
    // a step selected this row
    signal stepped(int row)
    signal refused(string message, string detail)
    // a passing word for the window's status line
    signal told(string message)

    function runChecks() {
        status = ""
        TableModel.tasks.check().finished.connect(function (ok, cancelled, message) {
            if (!ok && !cancelled)
                root.refused(qsTr("The checks could not start."), message)
        })
        return true
    }

    padding: 2
    leftPadding: 10
    contentHeight: bar.implicitHeight
    background: Rectangle {
        color: "#f8f5ee"
    }


    Connections {
        target: TableModel
        function onSelectedRowChanged() { root.status = "" }
    }

    // Selects the next (previous) vehicle of the view with a ticked finding.
    function step(backwards) {
        if (!TableModel.desk.loaded)
            return false
        var row = TableModel.checks.nextFinding(TableModel.selectedRow, backwards)
        if (row < 0) {
            status = qsTr("No vehicle in the view has a ticked finding.")
            return false
        }
        var from = TableModel.selectedRow
        TableModel.selectedRow = row
        status = ""
        // round the end of the view: said, or the operator takes the first finding for a new one
        if (from >= 0 && (backwards ? row >= from : row <= from))
            told(backwards ? qsTr("Back at the last finding") : qsTr("Back at the first finding"))
        stepped(row)
        return true
    }

    RowLayout {
        id: bar
        anchors.fill: parent
        spacing: 8

        Label {
            text: qsTr("Checks")
            font.bold: true
        }

        // The first check of a large file runs in the background: its progress until the counts.
        BackgroundProgress {
            objectName: "checksProgress"
            visible: root.checking
        }

        // One row whatever the width: the checks scroll sideways when they do not fit, by a
        // scrollbar wide enough to grab, and Tab brings each check into view as it takes focus.
        ListView {
            id: list
            objectName: "checkList"
            orientation: ListView.Horizontal
            spacing: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            implicitHeight: contentWidth > width ? 40 : 30
            Layout.fillWidth: true
            visible: !root.checking && !root.incomplete
            // new counts and ticks change the buttons in place: the list keeps its place
            model: TableModel.checks
            cacheBuffer: 4000
            ScrollBar.horizontal: ScrollBar {
                policy: list.contentWidth > list.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                height: 10
                objectName: "checkScrollBar"
            }
            delegate: Button {
                objectName: "check_" + model.id
                checkable: true
                checked: model.included
                enabled: TableModel.desk.loaded
                height: 28
                padding: 4
                leftPadding: 8
                rightPadding: 8
                font.pixelSize: 12
                onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
                text: (checked ? "\u2611 " : "\u2610 ") + model.name + "  "
                      + Number(model.count).toLocaleString(Qt.locale(), "f", 0)
                ToolTip.visible: hovered
                ToolTip.text: checked ? qsTr("Ticked: counts for stepping and for Show only these")
                                      : qsTr("Not ticked: left out of stepping and of Show only these")
                onToggled: {
                    model.included = checked
                    if (root.onlyFindings)
                        root.narrowingChanged()
                }
            }
        }

        Label {
            objectName: "checksIncomplete"
            visible: root.incomplete
            text: qsTr("The checks of this file have not run to the end; the counts are not known.")
            color: "#6b7280"
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Button {
            objectName: "runChecks"
            visible: root.incomplete
            text: qsTr("Run checks")
            highlighted: true
            padding: 4
            leftPadding: 10
            rightPadding: 10
            onClicked: root.runChecks()
        }

        Label {
            text: root.settingsError !== "" ? root.settingsError : root.status
            textFormat: Text.PlainText
            color: root.settingsError !== "" ? "#b91c1c" : "#6b7280"
            visible: text !== ""
            wrapMode: Text.Wrap
            Layout.maximumWidth: 320
        }

        CheckBox {
            id: onlyBox
            objectName: "onlyFindings"
            implicitHeight: 30
            padding: 2
            text: qsTr("Show only these")
            enabled: TableModel.desk.loaded
            onToggled: root.narrowingChanged()
        }

        ToolButton {
            objectName: "previousFinding"
            implicitHeight: 30
            text: qsTr("\u25C0 Previous")
            enabled: TableModel.desk.loaded
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Previous finding (Shift+F3)")
            onClicked: root.step(true)
        }

        ToolButton {
            objectName: "nextFinding"
            implicitHeight: 30
            text: qsTr("Next \u25B6")
            enabled: TableModel.desk.loaded
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Next finding (F3)")
            onClicked: root.step(false)
        }
    }
}
