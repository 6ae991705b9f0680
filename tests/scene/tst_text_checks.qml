import QtQuick 2.15
import QtTest 1.15
import "../../scene/utils/conversions.js" as Conv

// The scene's checks of typed text (TableModel.columns) against the table that tests/base runs
// through the program's readers: each check takes what the table's scene column says.
TestCase {
    name: "TextChecks"

    // The table's escapes: \t \n \r \f \v \\ and \uXXXX.
    function unescaped(field) {
        var out = ""
        for (var i = 0; i < field.length; ++i) {
            var c = field.charAt(i)
            if (c !== "\\" || i + 1 === field.length) {
                out += c
                continue
            }
            var e = field.charAt(++i)
            if (e === "u") {
                out += String.fromCharCode(parseInt(field.substr(i + 1, 4), 16))
                i += 4
            } else {
                out += { t: "\t", n: "\n", r: "\r", f: "\f", v: "\v" }[e] || e
            }
        }
        return out
    }

    function test_scene_checks_data() {
        var path = Conv.urlToPath(Qt.resolvedUrl("../fixtures/vectors/text_checks.tsv"))
        var lines = Fixtures.readText(path).split("\n")
        var rows = []
        for (var i = 0; i < lines.length; ++i) {
            if (lines[i] === "" || lines[i].charAt(0) === "#")
                continue
            var f = lines[i].split("\t")
            rows.push({ tag: f[0] + " '" + f[1] + "'", kind: f[0], text: unescaped(f[1]), scene: f[3] === "yes" })
        }
        verify(rows.length > 50, "the table is read")
        return rows
    }

    function test_scene_checks(data) {
        var check = { number: "isNumber", integer: "isInteger", time: "isRecordTime" }[data.kind]
        verify(check !== undefined, data.kind)
        compare(TableModel.columns[check](data.text), data.scene)
    }
}
