import QtQuick 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// What the scene shows of the columns comes from the model's column table, and what it takes as a
// number or a record time is what the program reads.
Item {
    id: window
    width: 1600
    height: 600

    TableFilter {
        id: filter
        width: parent.width
    }

    DateTimePicker {
        id: picker
    }

    TestCase {
        name: "Columns"
        when: windowShown

        function test_filter_titles_and_names_are_the_columns() {
            compare(filter.timeTitle.text, "Time (record time, YYYY-MM-DD-hh-mm-ss-fff)")
            var titles = [filter.lanePair.title, filter.classPair.title, filter.speedPair.title,
                          filter.axlesPair.title, filter.weightPair.title, filter.groupsPair.title]
            compare(titles, ["Lane", "Class", "Speed (km/h)", "Axles", "Gross weight (t)", "Axle groups"])
            compare(filter.quantities.map(function (q) { return q.name }),
                    ["Time", "Lane", "Class", "Speed", "Axles", "Gross weight", "Axle groups"])
        }

        function test_the_picker_starts_only_from_a_time_the_program_reads_data() {
            return [
                { tag: "record time", text: "2021-05-03-07-30-10-500", start: [2021, 5, 3, 7, 30, 10] },
                { tag: "a day alone", text: "2021-05-03", start: [2021, 5, 3, 0, 0, 0] },
                { tag: "61st second", text: "2021-05-03-07-30-61-000", start: [2023, 3, 6, 0, 8, 2] },
                { tag: "31st of February", text: "2021-02-31-07-30-10-000", start: [2023, 3, 6, 0, 8, 2] },
                { tag: "25th hour", text: "2021-05-03-25-30-10-000", start: [2023, 3, 6, 0, 8, 2] }
            ]
        }

        function test_the_picker_starts_only_from_a_time_the_program_reads(data) {
            picker.start(data.text, "2023-03-06-00-08-02-995")
            tryCompare(picker, "opened", true)
            var item = picker.contentItem
            var shown = [findChild(item, "pickerYear").value, findChild(item, "pickerMonth").currentIndex + 1,
                         findChild(item, "pickerDay").currentIndex + 1, findChild(item, "pickerHour").currentIndex,
                         findChild(item, "pickerMinute").currentIndex, findChild(item, "pickerSecond").currentIndex]
            picker.close()
            tryCompare(picker, "visible", false)
            compare(shown, data.start)
        }

        function test_limit_frames_follow_the_program_readers_data() {
            return [
                { tag: "exponent", field: filter.speedPair.lower, text: "1e3", problem: "" },
                { tag: "blanks around", field: filter.speedPair.lower, text: " 12 ", problem: "" },
                { tag: "hexadecimal", field: filter.speedPair.lower, text: "0x10", problem: "not a number" },
                { tag: "beyond range", field: filter.weightPair.upper, text: "1e400", problem: "not a number" },
                { tag: "whole number", field: filter.axlesPair.upper, text: "5", problem: "" },
                { tag: "61st second", field: filter.timeFrom, text: "2021-05-03-07-30-61-000",
                  problem: "not a record time (YYYY-MM-DD-hh-mm-ss-fff): it would not apply" }
            ]
        }

        function test_limit_frames_follow_the_program_readers(data) {
            if (data.field === filter.timeFrom)
                data.field.editText = data.text
            else
                data.field.text = data.text
            compare(data.field.problem, data.problem)
            data.field.clear()
        }
    }
}
