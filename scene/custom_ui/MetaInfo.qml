import QtQuick 2.15
import "../utils/conversions.js" as Conv

// Details of the selected vehicle, read from the model whenever the selection or the
// vehicle changes.
MetaInfoForm {
    id: root

    // counts the notices that can change what is shown; the texts depend on it
    property int revision: 0

    // F6 visits the details too; the frame shows where the keys go
    focusPolicy: Qt.StrongFocus
    background: Rectangle {
        color: root.palette.window
        border.color: root.activeFocus ? "#2563eb" : "transparent"
        border.width: 2
    }

    Connections {
        target: TableModel
        function onSelectedRowChanged() { root.revision++ }
        function onLayoutChanged() { root.revision++ }
        function onRowsInserted() { root.revision++ }
        function onDataChanged(topLeft, bottomRight) {
            var row = TableModel.selectedRow
            if (row >= topLeft.row && row <= bottomRight.row)
                root.revision++
        }
    }

    function value(path) {
        return revision >= 0 && TableModel.desk.rowSelected ? TableModel.getDataBykey(path) : ""
    }

    function joined(parts, separator) {
        return parts.filter(function (p) { return p !== "" }).join(separator)
    }

    function withUnit(text, unit) {
        return text === "" ? "" : text + " " + unit
    }

    // the unit the table shows the element's values in
    function columnUnit(path) {
        return TableModel.columns.unitOf(path)
    }

    readonly property string plate: joined([value("anpr/lp"), value("anpr/country")], ", ")

    title.text: revision >= 0 && TableModel.desk.rowSelected
                ? qsTr("Vehicle in row %1").arg(TableModel.selectedRow + 1) : qsTr("No vehicle selected")
    // The record time as the file stores it: the site's clock, in no zone. tzbias goes beside it
    // as the file gives it, since the files do not say which way it counts.
    readonly property string tzbias: value("wim/tzbias")
    function clockText(ms) {
        var number = Number(ms)
        if (String(ms).trim() === "" || !isFinite(number))
            return ""
        var d = new Date(number)
        return Conv.pad(d.getUTCFullYear(), 4) + "-" + Conv.pad(d.getUTCMonth() + 1, 2) + "-" + Conv.pad(d.getUTCDate(), 2)
                + " " + Conv.pad(d.getUTCHours(), 2) + ":" + Conv.pad(d.getUTCMinutes(), 2) + ":"
                + Conv.pad(d.getUTCSeconds(), 2) + "." + Conv.pad(d.getUTCMilliseconds(), 3)
    }
    readonly property string clock: clockText(value("wim/ts"))
    timeValue.text: clock === "" || tzbias === "" ? clock : qsTr("%1 (tzbias %2)").arg(clock).arg(tzbias)
    laneValue.text: value("wim/lane")
    speedValue.text: withUnit(value("wim/v"), columnUnit("wim/v"))
    classValue.text: joined([value("wim/cls"), value("wim/axconfig")], ", ")
    classNameValue.text: value("wim/cls") === "" ? "" : TableModel.desk.classDescription(value("wim/cls"))
    positionValue.text: {
        if (revision < 0 || !TableModel.desk.rowSelected)
            return ""
        var position = TableModel.positionInFile(TableModel.selectedRow)
        return position > 0 ? qsTr("vehicle %1 of the file as opened").arg(Number(position).toLocaleString(Qt.locale(), "f", 0))
                            : qsTr("a part made by division")
    }
    weightValue.text: withUnit(value("wim/gvw"), columnUnit("wim/gvw"))
    axlesValue.text: joined([value("wim/naxles"), value("wim/axgrps") === "" ? "" : qsTr("groups %1").arg(value("wim/axgrps"))], ", ")
    temperatureValue.text: withUnit(value("wim/T"), "\u00B0C")
    plateLabel.visible: plate !== ""
    plateValue.visible: plate !== ""
    plateValue.text: plate
    noteValue.text: value("other/pb/note")
    infoValue.text: value("other/pb/info")

    // The values that differ from the file as opened, each beside its value now.
    signal revertRequested()
    readonly property var marks: revision >= 0 && TableModel.desk.rowSelected ? TableModel.rowMarks(TableModel.selectedRow) : ({})
    readonly property string openedText: {
        var cells = marks.cells
        if (cells === undefined || cells.length === 0)
            return ""
        var row = TableModel.selectedRow
        var lines = []
        for (var i = 0; i < cells.length; ++i) {
            var column = cells[i]
            lines.push(qsTr("%1: %2 (now %3)").arg(TableModel.headerData(column, Qt.Horizontal))
                       .arg(TableModel.history.valueAsOpened(row, column) || "—")
                       .arg(TableModel.data(TableModel.index(row, column)) || "—"))
        }
        return lines.join("\n")
    }
    Connections {
        target: TableModel
        function onRowMarksChanged() { root.revision++ }
        function onRowsRemoved() { root.revision++ }
        function onModelReset() { root.revision++ }
    }
    openedLabel.visible: openedText !== ""
    openedValue.visible: openedText !== ""
    openedValue.text: openedText
    revertButton.visible: marks.corrected === true && TableModel.positionInFile(TableModel.selectedRow) > 0
    revertButton.onClicked: root.revertRequested()
}
