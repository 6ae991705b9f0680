import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtCharts 2.15

Pane {
    id: pane

    property alias xChoice: xChoice
    property alias yChoice: yChoice
    property alias laneChoice: laneChoice
    property alias perLane: perLane
    property alias weightPreset: weightPreset
    property alias steeringPreset: steeringPreset
    property alias speedPreset: speedPreset
    property alias pointCount: pointCount
    property alias chart: chart
    property alias timeAxisX: timeAxisX
    property alias valueAxisX: valueAxisX
    property alias timeAxisY: timeAxisY
    property alias valueAxisY: valueAxisY
    property alias emptyLabel: emptyLabel
    property alias legendItems: legendItems

    padding: 8

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        RowLayout {
            spacing: 6
            Layout.fillWidth: true

            Label {
                text: qsTr("Across")
            }
            ComboBox {
                id: xChoice
                Layout.preferredWidth: 190
            }
            Label {
                text: qsTr("Up")
            }
            ComboBox {
                id: yChoice
                Layout.preferredWidth: 230
            }
            Label {
                text: qsTr("Lane")
            }
            ComboBox {
                id: laneChoice
                Layout.preferredWidth: 90
            }
            CheckBox {
                id: perLane
                text: qsTr("One series per lane")
            }
            ToolSeparator {
            }
            Button {
                id: weightPreset
                text: qsTr("Gross weight over time")
            }
            Button {
                id: steeringPreset
                text: qsTr("Single-axle weights over time")
            }
            Button {
                id: speedPreset
                text: qsTr("Speed over time per lane")
            }
            Item {
                Layout.fillWidth: true
            }
        }

        Item {
            id: chartArea
            Layout.fillWidth: true
            Layout.fillHeight: true

            ChartView {
                id: chart
                anchors.fill: parent
                antialiasing: true
                legend.alignment: Qt.AlignBottom

                DateTimeAxis {
                    id: timeAxisX
                    format: "yyyy-MM-dd hh:mm"
                    tickCount: 6
                    visible: false
                }
                ValueAxis {
                    id: valueAxisX
                    tickType: ValueAxis.TicksDynamic
                    tickAnchor: 0
                    labelFormat: "%g"
                    visible: false
                }
                DateTimeAxis {
                    id: timeAxisY
                    format: "yyyy-MM-dd hh:mm"
                    tickCount: 6
                    visible: false
                }
                ValueAxis {
                    id: valueAxisY
                    tickType: ValueAxis.TicksDynamic
                    tickAnchor: 0
                    labelFormat: "%g"
                    visible: false
                }
            }

            Label {
                id: emptyLabel
                anchors.centerIn: parent
                color: "#6b7280"
                font.pixelSize: 15
            }
        }

        RowLayout {
            spacing: 16
            Layout.fillWidth: true

            Label {
                id: pointCount
                color: "#4b5563"
            }
            Item {
                Layout.fillWidth: true
            }
            Row {
                id: legendRow
                spacing: 16

                Repeater {
                    id: legendItems
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
}
