import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

Pane {
    id: pane

    property alias title: title
    property alias timeValue: timeValue
    property alias laneValue: laneValue
    property alias speedValue: speedValue
    property alias classValue: classValue
    property alias classNameValue: classNameValue
    property alias positionValue: positionValue
    property alias weightValue: weightValue
    property alias axlesValue: axlesValue
    property alias temperatureValue: temperatureValue
    property alias plateLabel: plateLabel
    property alias plateValue: plateValue
    property alias noteValue: noteValue
    property alias infoValue: infoValue
    property alias findingsView: findingsView
    property alias openedLabel: openedLabel
    property alias openedValue: openedValue
    property alias revertButton: revertButton

    padding: 8

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        Label {
            id: title
            font.bold: true
        }

        // scrolls where the pane is shorter than the details
        Flickable {
            id: detailsFlick
            clip: true
            // the column's height, not its implicit height: reading that re-lays the column out
            // while the binding runs, and wrapped labels then change it again (a binding loop)
            contentHeight: detailsColumn.height
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical: ScrollBar {
                policy: detailsFlick.contentHeight > detailsFlick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

        ColumnLayout {
            id: detailsColumn
            width: detailsFlick.width - 12
            spacing: 6

        // the findings of the checks first: what the operator steps to
        FindingsView {
            id: findingsView
            Layout.fillWidth: true
        }

        GridLayout {
            id: grid
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 12
            rowSpacing: 4

            Label {
                text: qsTr("In the file")
                color: "#4b5563"
            }
            Label {
                id: positionValue
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("Time")
                color: "#4b5563"
            }
            Label {
                id: timeValue
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("Lane")
                color: "#4b5563"
            }
            Label {
                id: laneValue
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("Speed")
                color: "#4b5563"
            }
            Label {
                id: speedValue
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("Class")
                color: "#4b5563"
            }
            Label {
                id: classValue
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("Class name")
                color: "#4b5563"
            }
            Label {
                id: classNameValue
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("Gross weight")
                color: "#4b5563"
            }
            Label {
                id: weightValue
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("Axles")
                color: "#4b5563"
            }
            Label {
                id: axlesValue
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("Temperature")
                color: "#4b5563"
            }
            Label {
                id: temperatureValue
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                id: plateLabel
                text: qsTr("Number plate")
                color: "#4b5563"
            }
            Label {
                id: plateValue
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("Note")
                color: "#4b5563"
            }
            Label {
                id: noteValue
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("Info")
                color: "#4b5563"
            }
            Label {
                id: infoValue
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                id: openedLabel
                text: qsTr("As opened")
                color: "#4b5563"
            }
            Label {
                id: openedValue
                objectName: "openedValue"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Item {
                width: 1
                height: 1
            }
            Button {
                id: revertButton
                objectName: "revertButton"
                text: qsTr("Revert vehicle")
            }
        }
        }
        }
    }
}
