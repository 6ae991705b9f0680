import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

Item {
    id: tab

    property alias filterPanel: filterPanel
    property alias checksPanel: checksPanel
    property alias headerRow: headerRow
    property alias headerCells: headerCells
    property alias tableView: tableView
    property alias split: split
    property alias horizontalBar: horizontalBar
    property alias emptyHint: emptyHint
    property alias schema: schema
    property alias metaInfo: metaInfo

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TableFilter {
            id: filterPanel
            Layout.fillWidth: true
        }

        ChecksPanel {
            id: checksPanel
            Layout.fillWidth: true
        }

        SplitView {
            id: split
            orientation: Qt.Vertical
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                id: tableArea
                SplitView.fillHeight: true
                SplitView.minimumHeight: 100

                Rectangle {
                    id: headerBar
                    height: 28
                    color: "#eef0f3"
                    clip: true
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top

                    Row {
                        id: headerRow

                        Repeater {
                            id: headerCells
                        }
                    }
                }

                TableView {
                    id: tableView
                    clip: true
                    focus: true
                    boundsBehavior: Flickable.StopAtBounds
                    reuseItems: true
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: headerBar.bottom
                    anchors.bottom: parent.bottom

                    ScrollBar.vertical: ScrollBar {
                        id: verticalBar
                        policy: ScrollBar.AlwaysOn
                    }
                    ScrollBar.horizontal: ScrollBar {
                        id: horizontalBar
                        policy: ScrollBar.AsNeeded
                    }
                }

                Label {
                    id: emptyHint
                    anchors.centerIn: tableView
                    color: "#6b7280"
                    font.pixelSize: 15
                }
            }

            RowLayout {
                id: detailArea
                spacing: 0
                // room for the whole drawing at 1x and the wrapped tools: in a short window the table gives way
                SplitView.preferredHeight: Math.max(200, schema.implicitHeight, Math.min(350, split.height * 0.48))
                SplitView.minimumHeight: Math.max(180, schema.implicitHeight)

                Schema {
                    id: schema
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }

                ToolSeparator {
                    orientation: Qt.Vertical
                    Layout.fillHeight: true
                }

                MetaInfo {
                    id: metaInfo
                    Layout.preferredWidth: Math.min(380, Math.max(310, tab.width * 0.3))
                    Layout.fillHeight: true
                }
            }
        }
    }
}
