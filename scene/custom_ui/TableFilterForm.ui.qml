import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

Pane {
    id: pane

    property alias timeLimits: timeLimits
    property alias timeTitle: timeTitle
    property alias timeFrom: timeFrom
    property alias timeTo: timeTo
    property alias lanePair: lanePair
    property alias classPair: classPair
    property alias speedPair: speedPair
    property alias axlesPair: axlesPair
    property alias weightPair: weightPair
    property alias groupsPair: groupsPair
    property alias flow: flow
    property alias countLabel: countLabel
    property alias invertSwitch: invertSwitch
    property alias applyButton: applyButton
    property alias clearButton: clearButton
    property alias invert: invertSwitch.checked

    padding: 6
    background: Rectangle {
        color: "#f4f5f7"
    }

    Flow {
        id: flow
        width: pane.availableWidth
        spacing: 8

        ColumnLayout {
            id: timeLimits
            property alias lower: timeFrom
            property alias upper: timeTo
            spacing: 2

            Label {
                id: timeTitle
                font.pixelSize: 11
                color: "#4b5563"
            }
            RowLayout {
                spacing: 3
                TimeLimitField {
                    id: timeFrom
                }
                Label { text: "\u2013" }
                TimeLimitField {
                    id: timeTo
                }
            }
        }

        LimitPair {
            id: lanePair
            kind: "text"
        }
        LimitPair {
            id: classPair
            kind: "integer"
        }
        LimitPair {
            id: speedPair
            kind: "number"
        }
        LimitPair {
            id: axlesPair
            kind: "integer"
        }
        LimitPair {
            id: weightPair
            kind: "number"
        }
        LimitPair {
            id: groupsPair
            kind: "text"
        }

        ColumnLayout {
            spacing: 2

            Label {
                id: countLabel
                font.pixelSize: 11
                font.bold: true
            }
            RowLayout {
                spacing: 6

                CheckBox {
                    id: invertSwitch
                    implicitHeight: 30
                    padding: 2
                    text: qsTr("Invert")
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Show exactly the vehicles that the limits leave out")
                }
                Button {
                    id: applyButton
                    objectName: "applyButton"
                    implicitHeight: 30
                    text: qsTr("Apply")
                }
                Button {
                    id: clearButton
                    implicitHeight: 30
                    text: qsTr("Clear")
                }
            }
        }
    }
}
