import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The analyst's view of the site: per lane and day, the calibration figures of the five-axle
// tractor semi-trailers, the unclassified share and the traffic, each against its band.
Item {
    id: root

    property var health: ({})

    // The model's notices: the owner hands down its one instance; shown on its own, it makes its own.
    property ModelNotices sharedNotices: null
    readonly property ModelNotices notices: sharedNotices ? sharedNotices : ownNotices.item

    Loader {
        id: ownNotices
        active: !root.sharedNotices
        sourceComponent: ModelNotices {}
    }

    // Read again when the tab is shown or the document changes while it is shown.
    function refresh() {
        health = notices.loaded ? TableModel.siteHealth() : ({})
    }

    onVisibleChanged: if (visible) refresh()

    Connections {
        target: TableModel
        enabled: root.visible
        function onLayoutChanged() { root.refresh() }
        function onFindingsChanged() { root.refresh() }
    }

    Label {
        anchors.centerIn: parent
        visible: !notices.loaded
        text: qsTr("No file is open.")
        color: "#6b7280"
        font.pixelSize: 15
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 6
        columns: 2
        visible: notices.loaded

        HealthChart {
            objectName: "steeringChart"
            title: qsTr("Steering-axle weight of five-axle tractor semi-trailers")
            health: root.health
            key: "steering"
            outKey: "steeringOut"
            bandKey: "steering"
            unit: "t"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        HealthChart {
            objectName: "spacingChart"
            title: qsTr("Drive-tandem spacing of five-axle tractor semi-trailers")
            health: root.health
            key: "spacing"
            outKey: "spacingOut"
            bandKey: "spacing"
            unit: "m"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        HealthChart {
            objectName: "unclassifiedChart"
            title: qsTr("Unclassified vehicles")
            health: root.health
            key: "unclassified"
            outKey: "unclassifiedOut"
            bandKey: "unclassified"
            unit: "%"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        HealthChart {
            objectName: "perHourChart"
            title: qsTr("Vehicles per hour")
            health: root.health
            key: "perHour"
            outKey: "perHourOut"
            bandKey: "perHour"
            unit: qsTr("vehicles")
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
