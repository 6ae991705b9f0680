import QtQuick 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// The schematic with its axle markers and tools against the real model and image provider.
Item {
    id: window
    width: 1200
    height: 420

    Schema {
        id: schema
        anchors.fill: parent
    }

    SignalSpy {
        id: refusedSpy
        target: schema
        signalName: "refused"
    }

    TestCase {
        name: "Schema"
        when: windowShown

        function cleanup() {
            schema.deleteQuestion.close()
        }

        function init() {
            verify(TableModel.update(Fixtures.freshCopy()))
            TableModel.selectedRow = 1                    // H2S3, distances 3.6 6.0 1.3 1.3
            refusedSpy.clear()
            schema.distanceField.text = ""
        }

        function marker(i) {
            return findChild(schema.drawing, "axle_" + i)
        }

        // the Delete button, and Enter to the question it asks
        function deleteChosenAxle() {
            mouseClick(schema.deleteAxleButton)
            tryCompare(schema.deleteQuestion, "opened", true)
            keyClick(Qt.Key_Return)
            tryCompare(schema.deleteQuestion, "visible", false)
        }

        function naxles() {
            return parseInt(TableModel.getDataBykey("wim/naxles"))
        }

        function test_drawing_and_markers_follow_the_selection() {
            // Qt lowers the host; the picture is drawn at the size shown
            compare(String(schema.image.source), "image://modelimageprovider/shown/" + schema.zoom + "/1")
            compare(schema.image.status, Image.Ready)
            verify(schema.zoom >= 1)
            compare(schema.image.width, schema.image.implicitWidth)
            compare(schema.image.implicitWidth, schema.drawingSize.width * schema.zoom)
            var head = TableModel.getHeadsize()
            verify(head > 0)
            compare(schema.positions.length, 5)
            var expected = [0, 3.6, 9.6, 10.9, 12.2]
            for (var i = 0; i < 5; ++i) {
                var m = marker(i)
                verify(m !== null, "marker " + i)
                fuzzyCompare(m.x + m.width / 2, schema.zoom * (head + 25 * expected[i]), 0.001)
            }
            compare(schema.vehicleLength, TableModel.getVehicleLength())

            TableModel.selectedRow = 0                    // a car, one distance
            compare(String(schema.image.source), "image://modelimageprovider/shown/" + schema.zoom + "/0")
            compare(schema.positions.length, 2)
            compare(schema.axleChoice.count, 2)

            TableModel.selectedRow = -1
            compare(String(schema.image.source), "")
            verify(!schema.deleteAxleButton.enabled)
            verify(!schema.addAxleButton.enabled)
        }

        // The picture comes drawn at the size shown, its numbers in it once and crisp at that
        // size: no copy of them beside it, and the item never scales it.
        function test_the_drawing_is_drawn_at_the_size_shown() {
            verify(findChild(schema, "valuesLabel") === null, "a second copy of the drawing's numbers")
            var own = schema.drawingSize
            verify(own.width > 0 && own.height > 0)
            // enlarged where the pane is wide, at its own size where it is narrow
            var sizes = [{width: 1200, zoom: Math.floor((schema.drawingArea.width - 20) / own.width), least: 2},
                         {width: own.width + 60, zoom: 1, least: 1}]
            for (var i = 0; i < sizes.length; ++i) {
                window.width = sizes[i].width
                verify(schema.zoom <= sizes[i].zoom && schema.zoom >= sizes[i].least, schema.zoom + " at " + sizes[i].width)
                tryCompare(schema.image, "source", "image://modelimageprovider/shown/" + schema.zoom + "/1")
                compare(schema.image.status, Image.Ready)
                compare(schema.image.implicitWidth, own.width * schema.zoom)
                compare(schema.image.implicitHeight, own.height * schema.zoom)
                compare(schema.image.width, schema.image.implicitWidth)
                compare(schema.drawingSize, own)
            }
            compare(schema.zoom, 1)
            window.width = 1200
        }

        function test_marker_chooses_and_delete_redraws() {
            var before = schema.drawingSize.width
            mouseClick(marker(4))
            compare(schema.chosenAxle, 4)
            compare(schema.axleChoice.currentIndex, 4)
            compare(schema.axleChoice.displayText, "Axle 5")
            verify(schema.deleteAxleButton.enabled)
            mouseClick(schema.deleteAxleButton)           // asks first: Escape keeps the axle
            tryCompare(schema.deleteQuestion, "opened", true)
            compare(naxles(), 5)
            keyClick(Qt.Key_Escape)
            tryCompare(schema.deleteQuestion, "visible", false)
            compare(naxles(), 5)
            compare(schema.chosenAxle, 4)
            deleteChosenAxle()
            compare(refusedSpy.count, 0)
            compare(naxles(), 4)
            compare(schema.positions.length, 4)
            compare(schema.chosenAxle, -1)                // numbered afresh: choose again
            compare(schema.axleChoice.displayText, "Choose\u2026")
            verify(!schema.deleteAxleButton.enabled)
            // same URL, new drawing: the image was loaded again
            verify(schema.drawingSize.width < before, schema.drawingSize.width + " < " + before)
            compare(schema.image.status, Image.Ready)
        }

        function test_refusals_say_what_the_model_said() {
            TableModel.selectedRow = 0                    // two axles cannot lose one
            mouseClick(marker(1))
            deleteChosenAxle()
            compare(refusedSpy.count, 1)
            compare(refusedSpy.signalArguments[0][0], "Cannot remove that axle")
            compare(naxles(), 2)

            TableModel.selectedRow = 1                    // 1.3 m - 0.675 is below the minimum
            mouseClick(marker(3))
            mouseClick(schema.splitAxleButton)
            compare(refusedSpy.count, 2)
            compare(refusedSpy.signalArguments[1][0], "Cannot split this axle")
            compare(naxles(), 5)

            schema.distanceField.text = "3.8"             // 0.2 m behind the second axle
            mouseClick(schema.addAxleButton)
            compare(refusedSpy.signalArguments[2][0], "Axle too close")
            compare(naxles(), 5)

            schema.distanceField.text = "1.0"             // the front part would keep one axle
            mouseClick(schema.divideButton)
            compare(refusedSpy.signalArguments[3][0], "Cannot divide vehicle here")
            compare(TableModel.rowCount(), 12)
        }

        function test_click_between_axles_chooses_a_place_for_add() {
            var head = TableModel.getHeadsize()
            mouseClick(schema.drawing, schema.zoom * (head + 25 * 2.0), 40)
            compare(schema.distanceField.text, "2.00")
            verify(schema.placeMarker.visible)
            mouseClick(schema.addAxleButton)
            compare(refusedSpy.count, 0)
            compare(naxles(), 6)
            fuzzyCompare(schema.positions[1], 2.0, 1e-9)
        }

        function test_split_and_divide() {
            TableModel.selectedRow = 0
            mouseClick(marker(0))
            mouseClick(schema.splitAxleButton)
            compare(refusedSpy.count, 0)
            compare(naxles(), 3)

            TableModel.selectedRow = 10                   // a car closely followed by a truck
            schema.distanceField.text = "4.0"
            mouseClick(schema.divideButton)
            compare(refusedSpy.count, 0)
            compare(TableModel.rowCount(), 13)
            compare(TableModel.selectedRow, 10)
            compare(naxles(), 2)
            compare(TableModel.data(TableModel.index(11, 4)), "2")
            compare(schema.positions.length, 2)
        }

        function test_places_outside_the_vehicle_are_not_offered() {
            schema.distanceField.text = "12.21"           // length 12.2
            verify(!schema.addAxleButton.enabled)
            verify(!schema.divideButton.enabled)
            schema.distanceField.text = "-1"
            verify(!schema.addAxleButton.enabled)
            schema.distanceField.text = "12.2"
            verify(schema.addAxleButton.enabled)
            schema.distanceField.text = "abc"
            verify(!schema.divideButton.enabled)
        }
    }
}
