import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The analyst's view of the site: per lane and day, the calibration figures of the five-axle
// tractor semi-trailers, the unclassified share and the traffic, each against its band.
Item {
    id: root

    property var health: ({})


    // The vehicles of the document (the owner hands it down).
    property int totalCount: 0
    // A large document's site health is read off the GUI thread (the model says from what size);
    // once kept, it is shown at once until the document changes.
    property bool reading: false         // this tab's read runs
    property bool waitingForTask: false  // another task runs; the read starts when it ends
    property string readError: ""        // why the last read ended without a result
    readonly property bool shown: TableModel.desk.loaded && !reading && !waitingForTask && readError === ""

    // Read again when the tab is shown or the document changes while it is shown. The model is
    // asked itself: a new document's notices come before the owner counts its vehicles. A read
    // asked for from the model's notices starts once they are over: a task's end announces new
    // findings before the task has quite ended.
    function refresh(atOnce) {
        if (!TableModel.dataLoaded()) {
            health = ({})
            return
        }
        if (TableModel.tasks.inBackground("health") && !TableModel.health.siteHealthKept()) {
            health = ({})
            readError = ""
            // A first check the model queued for a large document while answering starts first.
            if (atOnce && TableModel.findingsComplete()) {
                startReading()
            } else {
                waitingForTask = true
                Qt.callLater(startReading)
            }
            return
        }
        readError = ""
        health = TableModel.health.siteHealth()
    }

    function startReading() {
        if (reading)
            return      // its end shows what is read by then
        readError = ""
        if (!visible) {
            waitingForTask = false
            return      // read when shown
        }
        waitingForTask = TableModel.tasks.busy
        if (waitingForTask)
            return
        var task = TableModel.tasks.siteHealth()
        reading = task.running
        task.finished.connect(function (ok, cancelled, message) {
            root.reading = false
            if (!ok) {
                root.readError = message
                return
            }
            if (root.visible)
                root.refresh(false)
        })
    }

    onVisibleChanged: if (visible) refresh(true)
    Component.onCompleted: if (visible) refresh(true)

    Connections {
        target: TableModel
        enabled: root.visible
        function onLayoutChanged() { root.refresh(false) }
        function onFindingsChanged() { root.refresh(false) }
    }

    // another task ran: read once it has ended
    Connections {
        target: TableModel.tasks
        enabled: root.waitingForTask
        function onBusyChanged() {
            if (TableModel.tasks.busy)
                return
            root.waitingForTask = false
            if (root.visible)
                root.refresh(false)
        }
    }

    // while the vehicles are read, or why they were not
    ColumnLayout {
        anchors.centerIn: parent
        spacing: 8
        visible: TableModel.desk.loaded && !root.shown

        Label {
            objectName: "readingLabel"
            text: root.reading ? qsTr("The site's health is shown once every vehicle is read.")
                  : root.waitingForTask ? qsTr("The site's health is read once the running task is done.")
                  : root.readError
            color: "#4b5563"
            font.pixelSize: 15
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignHCenter
        }
        BackgroundProgress {
            objectName: "healthProgress"
            visible: root.reading
            Layout.alignment: Qt.AlignHCenter
        }
        Button {
            objectName: "readAgain"
            text: qsTr("Read the site's health")
            visible: root.readError !== "" && !root.reading && !root.waitingForTask
            onClicked: root.startReading()
            Layout.alignment: Qt.AlignHCenter
        }
    }

    Label {
        anchors.centerIn: parent
        visible: !TableModel.desk.loaded
        text: qsTr("No file is open.")
        color: "#6b7280"
        font.pixelSize: 15
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 6
        columns: 2
        visible: root.shown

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
