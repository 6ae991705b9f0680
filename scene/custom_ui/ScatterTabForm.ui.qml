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
    property alias chartArea: chartArea
    property alias resetZoomButton: resetZoomButton
    property alias exportButton: exportButton
    property alias showTable: showTable
    property alias scopeLabel: scopeLabel
    property alias chartProgress: chartProgress
    property alias readingLabel: readingLabel
    property alias readAgain: readAgain

    padding: 8

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        // wraps where the window is narrow, so no control is cut off
        Flow {
            spacing: 6
            Layout.fillWidth: true

            Label {
                text: qsTr("Across")
                height: xChoice.height
                verticalAlignment: Text.AlignVCenter
            }
            ComboBox {
                id: xChoice
            }
            Label {
                text: qsTr("Up")
                height: xChoice.height
                verticalAlignment: Text.AlignVCenter
            }
            ComboBox {
                id: yChoice
            }
            Label {
                text: qsTr("Lane")
                height: xChoice.height
                verticalAlignment: Text.AlignVCenter
            }
            ComboBox {
                id: laneChoice
                width: 90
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
            ToolSeparator {
            }
            Button {
                id: resetZoomButton
                objectName: "resetZoomButton"
                text: qsTr("Reset zoom")
            }
            Button {
                id: exportButton
                text: qsTr("Export PNG\u2026")
            }
            CheckBox {
                id: showTable
                text: qsTr("A click shows the table")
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

            // while the chart's data is read, or why it was not
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 8

                Label {
                    id: readingLabel
                    objectName: "readingLabel"
                    color: "#4b5563"
                    font.pixelSize: 15
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignHCenter
                }
                BackgroundProgress {
                    id: chartProgress
                    objectName: "chartProgress"
                    Layout.alignment: Qt.AlignHCenter
                }
                Button {
                    id: readAgain
                    objectName: "readAgain"
                    text: qsTr("Read the chart data")
                    Layout.alignment: Qt.AlignHCenter
                }
            }
        }

        RowLayout {
            spacing: 16
            Layout.fillWidth: true

            Label {
                id: pointCount
                color: "#4b5563"
            }
            Label {
                id: scopeLabel
                objectName: "scopeLabel"
                color: "#92400e"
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
