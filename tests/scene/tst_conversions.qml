import QtQuick 2.15
import QtTest 1.15
import "../../scene/utils/conversions.js" as Conv

TestCase {
    name: "Conversions"

    function test_url_to_path_data() {
        return [
            { tag: "plain", url: "file:///data/x.swd", path: "/data/x.swd" },
            { tag: "encoded", url: "file:///data/week%2018/x%20y%23.swd", path: "/data/week 18/x y#.swd" },
            { tag: "utf-8", url: "file:///data/Stra%C3%9Fe.swd", path: "/data/Stra\u00DFe.swd" },
            { tag: "localhost", url: "file://localhost/data/x.swd", path: "/data/x.swd" },
            { tag: "windows", url: "file:///C:/data/x.swd", path: "C:/data/x.swd" },
            { tag: "stray percent", url: "file:///data/100%.swd", path: "/data/100%.swd" },
            { tag: "no scheme", url: "/data/x.swd", path: "/data/x.swd" }
        ]
    }

    function test_url_to_path(data) {
        compare(Conv.urlToPath(data.url), data.path)
    }

    function test_path_to_url_comes_back() {
        var path = "/data/week 18/x y#%.swd"
        compare(Conv.urlToPath(Conv.pathToUrl(path)), path)
        compare(Conv.folderOf(path), "/data/week 18")
        compare(Conv.fileNameOf(path), "x y#%.swd")
        compare(Conv.folderOf("/x.swd"), "/")
        compare(Conv.folderOf("x.swd"), "")
    }

    function test_ms_to_text_data() {
        return [
            { tag: "epoch", ms: "0", text: "1970-01-01 00:00:00.000 UTC" },
            { tag: "record", ms: "1620045296789", text: "2021-05-03 12:34:56.789 UTC" },
            { tag: "number", ms: 273447737922, text: "1978-08-31 21:42:17.922 UTC" },
            { tag: "empty", ms: "", text: "" },
            { tag: "not a number", ms: "soon", text: "" }
        ]
    }

    function test_ms_to_text(data) {
        compare(Conv.msToText(data.ms), data.text)
    }

    function test_axis_dates_keep_the_record_clock() {
        var ms = 1620045296789
        var date = Conv.msToAxisDate(ms)
        compare(date.getHours(), 12)
        compare(date.getMinutes(), 34)
        compare(Conv.axisDateToMs(date), ms)
    }

    function test_limit_problems_data() {
        return [
            { tag: "empty is no limit", kind: "number", text: "", bad: false },
            { tag: "number", kind: "number", text: "80.5", bad: false },
            { tag: "exponent", kind: "number", text: "1e2", bad: false },
            { tag: "comma", kind: "number", text: "80,5", bad: true },
            { tag: "word", kind: "number", text: "fast", bad: true },
            { tag: "timestamp", kind: "time", text: "2021-05-03-00-00-00-000", bad: false },
            { tag: "short fields", kind: "time", text: "2021-5-3-0-0-0-5", bad: false },
            { tag: "seven fraction digits", kind: "time", text: "2021-05-03-12-34-56-1234567", bad: true },
            { tag: "date only", kind: "time", text: "2021-05-03", bad: true },
            { tag: "integer", kind: "integer", text: "110", bad: false },
            { tag: "not integer", kind: "integer", text: "11.5", bad: true },
            { tag: "text", kind: "text", text: "anything", bad: false }
        ]
    }

    function test_limit_problems(data) {
        compare(TableModel.columns.limitProblem(data.kind, data.text) !== "", data.bad)
    }

    function test_axle_positions_and_drawing_places() {
        compare(Conv.axlePositions([3.0, 1.3, 5.0]), [0, 3.0, 4.3, 9.3])
        compare(Conv.axlePositions([]), [0])
        compare(Conv.axlePositions([3.0, null, 5.0]), [0, 3.0])
        compare(Conv.metresToX(2.0, 35), 85)
        compare(Conv.xToMetres(85, 35), 2.0)
    }

    function test_day_end_and_distinct_lanes() {
        compare(Conv.dayEnd("2021-05-03-00-00-00-000"), "2021-05-03-23-59-59-999")
    }

    function test_points_on_the_same_pixels_are_drawn_once() {
        // a 10 x 10 grid over 0..100: cells are 10 wide
        var xs = [1, 2, 15, 99, 100, 1]
        var ys = [1, 9, 1, 99, 100, 55]
        var chart = TableModel.chart
        compare(chart.distinctCells(xs, ys, { xMin: 0, xMax: 100, yMin: 0, yMax: 100 }, 10, 10), [0, 2, 3, 4, 5])
        compare(chart.distinctCells([5, 5, 5], [3, 3, 3], { xMin: 5, xMax: 5, yMin: 3, yMax: 3 }, 10, 10), [0])
        compare(chart.distinctCells([], [], { xMin: 0, xMax: 1, yMin: 0, yMax: 1 }, 10, 10), [])
    }
}
