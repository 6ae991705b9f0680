import QtQuick 2.15
import QtQuick.Controls 2.15
import "../utils/conversions.js" as Conv

// The selected vehicle's drawing with its axles marked, and the axle tools. An axle is chosen
// by its marker, a place along the vehicle by a click between the axles; the model does the
// edit and the check, this view only tells what it refused.
SchemaForm {
    id: root

    property bool valid: false
    property int headsize: 0
    property int wheelsize: 16
    property var distances: []
    property real vehicleLength: 0
    readonly property var positions: valid ? Conv.axlePositions(distances) : []
    property int chosenAxle: -1
    // Small drawings are shown enlarged, by whole pixels so they stay sharp. The model draws the
    // picture at the size shown, its text once and crisp at that size; drawingSize is the
    // drawing's own size, read from the picture and the zoom it was drawn at.
    property size drawingSize: Qt.size(0, 0)
    property int shownZoom: 1
    readonly property int zoom: drawingSize.width > 0
                                ? Math.max(1, Math.min(6, Math.floor((drawingArea.width - 20) / drawingSize.width),
                                                       Math.floor((drawingArea.height - 24) / drawingSize.height)))
                                : 1
    onZoomChanged: {
        if (drawingSize.width > 0 && zoom !== shownZoom)
            showDrawing()
    }
    // the drawing at 1x always fits: the details pane grows for it and the table shrinks instead
    drawingMinimumHeight: drawingSize.height > 0 ? drawingSize.height + 24 : 60
    readonly property real chosenDistance: TableModel.columns.number(distanceField.text)
    readonly property bool distanceValid: valid && chosenDistance >= 0 && chosenDistance <= vehicleLength

    signal refused(string message, string detail)

    readonly property alias deleteQuestion: deleteQuestion

    // The axle tools' letters act only while this pane has the focus (F6 brings it here); a
    // text field inside keeps its letters.
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    background: Rectangle {
        color: root.palette.window
        border.color: root.activeFocus ? "#2563eb" : "transparent"
        border.width: 2
    }

    Keys.onPressed: {
        if (!valid)
            return
        switch (event.key) {
        case Qt.Key_Delete:
            if (chosenAxle >= 0)
                askDelete()
            break
        case Qt.Key_S:
            if (chosenAxle >= 0)
                splitAxle()
            break
        case Qt.Key_A:
            if (distanceValid)
                addAxle()
            break
        case Qt.Key_D:
            if (distanceValid)
                divideVehicle()
            break
        case Qt.Key_Left:
            chosenAxle = Math.max(0, chosenAxle - 1)
            break
        case Qt.Key_Right:
            chosenAxle = Math.min(positions.length - 1, chosenAxle + 1)
            break
        default:
            return
        }
        event.accepted = true
    }

    function askDelete() {
        deleteQuestion.axle = chosenAxle
        deleteQuestion.row = TableModel.selectedRow
        deleteQuestion.open()
    }

    readonly property bool questionOpen: deleteQuestion.visible

    AxleDeleteQuestion {
        id: deleteQuestion
        onAccepted: {
            root.forceActiveFocus()
            if (axle === root.chosenAxle && row === TableModel.selectedRow)
                root.deleteAxle()
        }
        onRejected: root.forceActiveFocus()
    }


    Connections {
        target: TableModel
        function onSelectedRowChanged() {
            root.chosenAxle = -1
            root.refresh()
        }
        function onLayoutChanged() { root.refresh() }
        function onRowsInserted() { root.refresh() }
        function onRowsRemoved() { root.refresh() }
        function onModelReset() { root.refresh() }
        function onDataChanged(topLeft, bottomRight) {
            var row = TableModel.selectedRow
            if (row >= topLeft.row && row <= bottomRight.row) {
                // the axles are numbered afresh: a kept choice could name another axle
                root.chosenAxle = -1
                root.refresh()
            }
        }
    }

    Component.onCompleted: refresh()

    // Reads the selected vehicle afresh and reloads its drawing: the image URL stays the same
    // after an edit, so it is cleared and set again.
    function refresh() {
        image.source = ""
        drawingError = ""
        valid = TableModel.desk.rowSelected
        if (!valid) {
            drawingSize = Qt.size(0, 0)
            distances = []
            vehicleLength = 0
            chosenAxle = -1
            return
        }
        headsize = TableModel.getHeadsize()
        wheelsize = TableModel.getWheelsize()
        var list = TableModel.getAxleDistances()
        distances = list
        var complete = Conv.axlePositions(list).length === list.length + 1
        vehicleLength = complete ? TableModel.getVehicleLength() : 0
        if (chosenAxle >= list.length + 1)
            chosenAxle = -1
        // read the row now: a binding on selectedRow may not have heard of its change yet
        drawingError = TableModel.schematicError(TableModel.selectedRow)
        if (drawingError !== "") {
            drawingSize = Qt.size(0, 0)
            return
        }
        showDrawing()
        drawingSize = Qt.size(image.implicitWidth / shownZoom, image.implicitHeight / shownZoom)
    }

    function showDrawing() {
        shownZoom = zoom
        image.source = "image://ModelImageProvider/shown/" + shownZoom + "/" + TableModel.selectedRow
    }

    // why the selected vehicle cannot be drawn; empty when it can
    property string drawingError: ""

    // Runs an axle edit; the model clears its last failure first, so a message right after it
    // is the refusal of this edit.
    function run(action) {
        action()
        if (TableModel.lastError() !== "")
            refused(TableModel.lastError(), TableModel.lastErrorDetail())
    }

    function deleteAxle() {
        var axle = chosenAxle
        run(function () { TableModel.deleteAxle(axle) })
    }

    function splitAxle() {
        var axle = chosenAxle
        run(function () { TableModel.splitAxle(axle) })
    }

    function addAxle() {
        var metres = chosenDistance
        run(function () { TableModel.addAxle(metres) })
    }

    function divideVehicle() {
        var metres = chosenDistance
        run(function () { TableModel.divideVehicle(metres) })
    }

    function chooseDistance(x) {
        var metres = Conv.xToMetres(x / zoom, headsize)
        distanceField.text = Math.max(0, Math.min(vehicleLength, metres)).toFixed(2)
    }

    function positionsText() {
        return positions.map(function (p) { return p.toFixed(2) }).join(", ")
    }

    caption.text: valid ? qsTr("Row %1: %2 axles at %3 m").arg(Conv.grouped(TableModel.selectedRow + 1))
                          .arg(positions.length).arg(positionsText())
                        : qsTr("Vehicle schematic")

    drawing.width: Math.max(image.width, zoom * Conv.metresToX(vehicleLength, headsize) + 20)
    drawing.height: image.height + 20
    drawingMouse.onClicked: root.chooseDistance(mouse.x)

    placeMarker.visible: distanceValid
    placeMarker.x: zoom * Conv.metresToX(distanceValid ? chosenDistance : 0, headsize) - 1

    markers.model: positions.length
    markers.delegate: AxleMarker {
        objectName: "axle_" + index
        // as wide as a wheel of the drawing, so a click on the wheel chooses its axle
        width: Math.max(16, root.zoom * root.wheelsize)
        x: root.zoom * Conv.metresToX(root.positions[index], root.headsize) - width / 2
        height: root.drawing.height
        number: index + 1
        chosen: index === root.chosenAxle
        onClicked: root.chosenAxle = index
    }

    emptyLabel.visible: !valid || drawingError !== ""
    emptyLabel.textFormat: Text.PlainText
    emptyLabel.wrapMode: Text.Wrap
    emptyLabel.text: valid ? qsTr("The drawing cannot be made: %1").arg(drawingError)
                           : TableModel.desk.loaded ? qsTr("No vehicle is selected.") : ""

    axleChoice.model: positions.map(function (p, i) { return qsTr("Axle %1").arg(i + 1) })
    axleChoice.currentIndex: chosenAxle
    // from the choice itself: the box resets its index when its list changes
    axleChoice.displayText: chosenAxle < 0 ? qsTr("Choose\u2026") : qsTr("Axle %1").arg(chosenAxle + 1)
    axleChoice.enabled: valid
    axleChoice.onActivated: root.chosenAxle = index

    deleteAxleButton.enabled: valid && chosenAxle >= 0
    deleteAxleButton.onClicked: root.askDelete()
    splitAxleButton.enabled: valid && chosenAxle >= 0
    splitAxleButton.onClicked: root.splitAxle()
    distanceField.enabled: valid
    addAxleButton.enabled: distanceValid
    addAxleButton.onClicked: root.addAxle()
    divideButton.enabled: distanceValid
    divideButton.onClicked: root.divideVehicle()

    // The hint only where the drawing at 1x, the values and the tools leave room for it: in a
    // short pane it would be cut off mid-line. Summed from the parts, not from the column's
    // height, which the hint changes.
    readonly property real heightWithHint: caption.implicitHeight + drawingMinimumHeight
                                           + tools.implicitHeight + hint.implicitHeight + 2 * column.spacing
    hint.visible: hint.text !== "" && column.height >= heightWithHint

    hint.text: valid ? qsTr("Click an axle to choose it for Delete or Split; click between axles to choose a place "
                            + "(0 to %1 m behind the first axle) for Add or Divide. With this pane in focus (F6): "
                            + "\u2190 \u2192 choose an axle, Delete, S split, A add, D divide.").arg(vehicleLength.toFixed(2))
                     : ""
}
