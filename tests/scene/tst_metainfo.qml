import QtQuick 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// The details of the selected vehicle against the real model.
Item {
    id: window
    width: 420
    height: 400

    MetaInfo {
        id: info
        anchors.fill: parent
    }

    TestCase {
        name: "MetaInfo"
        when: windowShown

        function init() {
            verify(TableModel.update(Fixtures.freshCopy()))
            TableModel.selectedRow = 1
        }

        function test_details_of_the_selected_vehicle() {
            compare(info.timeValue.text, "2021-05-03 07:30:10.000")
            compare(info.laneValue.text, "2")
            compare(info.speedValue.text, "82.80 km/h")
            compare(info.classValue.text, "110, H2S3")
            compare(info.weightValue.text, "37.72 t")
            compare(info.axlesValue.text, "5, groups 113")
            compare(info.temperatureValue.text, "13.00 \u00B0C")
            compare(info.plateValue.text, "W-12345X, AT")
            verify(info.plateValue.visible)
            compare(info.noteValue.text, "check plate")
            compare(info.infoValue.text, "camera 2")
        }

        function test_follows_selection_and_edits() {
            TableModel.selectedRow = 2                    // no number plate
            compare(info.timeValue.text, "2021-05-03 08:01:02.003")
            verify(!info.plateValue.visible)
            verify(TableModel.setData(TableModel.index(2, 23), "weighed twice", Qt.EditRole))
            compare(info.noteValue.text, "weighed twice")
            verify(TableModel.setData(TableModel.index(2, 8), "10", Qt.EditRole))
            compare(info.weightValue.text, "26.31 t")

            // an edit of another row leaves the shown one alone
            verify(TableModel.setData(TableModel.index(3, 23), "other", Qt.EditRole))
            compare(info.noteValue.text, "weighed twice")
        }

        // The files keep the site's clock with tzbias beside it and do not say its sign: the
        // time is shown as stored, in no zone, and tzbias as the file gives it.
        function test_time_as_stored_with_tzbias_data() {
            return [{tag: "positive", tzbias: "<tzbias>60</tzbias>", row: 1,
                     text: "2021-05-03 07:30:10.000 (tzbias 60)"},
                    {tag: "negative", tzbias: "<tzbias>-120</tzbias>", row: 1,
                     text: "2021-05-03 07:30:10.000 (tzbias -120)"},
                    {tag: "zero", tzbias: "<tzbias>0</tzbias>", row: 1, text: "2021-05-03 07:30:10.000 (tzbias 0)"},
                    {tag: "another vehicle has none", tzbias: "<tzbias>60</tzbias>", row: 2,
                     text: "2021-05-03 08:01:02.003"}]
        }
        function test_time_as_stored_with_tzbias(data) {
            var path = Fixtures.freshCopy()
            var text = Fixtures.readText(path)
            var stored = "<ts>2021-05-03-07-30-10-000</ts>"
            verify(text.indexOf(stored) > 0)
            verify(Fixtures.writeText(path, text.replace(stored, stored + data.tzbias)))
            verify(TableModel.update(path))
            TableModel.selectedRow = data.row
            compare(info.timeValue.text, data.text)
            verify(info.timeValue.text.indexOf("UTC") < 0)
        }

        function test_nothing_selected() {
            TableModel.selectedRow = -1
            compare(info.timeValue.text, "")
            compare(info.weightValue.text, "")
            compare(info.title.text, "No vehicle selected")
            TableModel.selectedRow = 12                   // one past the last row
            compare(info.laneValue.text, "")
        }
    }
}
