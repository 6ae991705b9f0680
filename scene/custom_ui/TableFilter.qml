import QtQuick 2.15
import "../utils/conversions.js" as Conv

// Range limits for the table: a lower and an upper text for each of the seven quantities the
// model filters by, in the order it takes them, handed over as they are typed (km/h, t).
TableFilterForm {
    id: root

    // all vehicles of the document; the owner keeps it, since a filtered view hides the rest
    property int totalCount: 0
    readonly property int visibleCount: TableModel.desk.rows
    readonly property string countText: TableModel.desk.loaded
                                         ? qsTr("%1 of %2 vehicles").arg(Conv.grouped(visibleCount)).arg(Conv.grouped(totalCount)) : ""
    // only the vehicles with a ticked finding of the checks, within the limits
    property bool onlyFindings: false
    property var days: []
    signal refused(string message, string detail)
    // a filter asked for as a task ended; ok: the view shows it
    signal filtered(bool ok)
    // just before the model is asked, so an open cell editor can hand over its text
    signal applying()

    // The limits' fields in the order of the model's filter columns; each column names its field.
    readonly property var quantities: {
        var fields = [timeLimits, lanePair, classPair, speedPair, axlesPair, weightPair, groupsPair]
        var columns = TableModel.columns.filterColumns
        return fields.map(function (field, i) {
            return { name: TableModel.columns.name(columns[i]), label: TableModel.columns.label(columns[i]), field: field }
        })
    }

    implicitHeight: flow.height + topPadding + bottomPadding


    // The 14 limit texts: lower and upper of time, lane, class, speed, axle count, gross
    // weight and axle groups.
    function limits() {
        var list = []
        for (var i = 0; i < quantities.length; ++i) {
            var field = quantities[i].field
            list.push(field.lower.text.trim(), field.upper.text.trim())
        }
        return list
    }

    // The limits that cannot be used, as texts. A speed or a gross weight that is no number
    // would make the model refuse the whole filter ("blocking"); any other such limit is handed
    // on all the same and simply does not apply, which the user is told.
    function problems(blocking) {
        var list = []
        for (var i = 0; i < quantities.length; ++i) {
            var field = quantities[i].field
            if ((field.kind === "number") !== blocking)
                continue
            if (field.lower.problem !== "")
                list.push(qsTr("%1 from \"%2\": %3").arg(quantities[i].name).arg(field.lower.text).arg(field.lower.problem))
            if (field.upper.problem !== "")
                list.push(qsTr("%1 to \"%2\": %3").arg(quantities[i].name).arg(field.upper.text).arg(field.upper.problem))
        }
        return list
    }

    // inBackground: the model's filter task, off the GUI thread for a large document; filtered(ok)
    // follows when it ends. Without it the view is filtered at once.
    function apply(inBackground) {
        if (!TableModel.desk.loaded)
            return false
        var found = problems(true)
        if (found.length > 0) {
            refused(qsTr("The filter was not applied:") + "\n" + found.join("\n"), "")
            return false
        }
        applying()
        var invert = invertSwitch.checked
        var limitTexts = limits()
        var narrowed = onlyFindings
        if (inBackground === true) {
            var ignored = problems(false)
            TableModel.tasks.filter(limitTexts, invert, narrowed).finished.connect(function (ok, cancelled, message) {
                if (ok)
                    root.tellIgnored(ignored)
                else if (!cancelled)
                    root.refused(qsTr("The filter was refused; the table is unchanged."), message)
                root.filtered(ok)
            })
            return true
        }
        TableModel.filterWithFindings(limitTexts, invert, narrowed)
        if (TableModel.lastError() !== "") {
            refused(qsTr("The filter was refused; the table is unchanged."), TableModel.lastError())
            return false
        }
        tellIgnored(problems(false))
        return true
    }

    function tellIgnored(ignored) {
        if (ignored.length > 0)
            refused(qsTr("The filter was applied, but these limits do not apply:") + "\n" + ignored.join("\n"), "")
    }

    // inBackground: a large view may be filtered off the GUI thread (see apply)
    function clear(inBackground) {
        clearFields()
        return apply(inBackground)
    }

    function clearFields() {
        for (var i = 0; i < quantities.length; ++i) {
            quantities[i].field.lower.clear()
            quantities[i].field.upper.clear()
        }
        invertSwitch.checked = false
    }

    // A new document has no filter: start over, with its recording days.
    function reset() {
        days = TableModel.desk.loaded ? TableModel.getAllUniqueDates() : []
        clearFields()
    }

    timeTitle.text: quantities[0].label
    lanePair.title: quantities[1].label
    classPair.title: quantities[2].label
    speedPair.title: quantities[3].label
    axlesPair.title: quantities[4].label
    weightPair.title: quantities[5].label
    groupsPair.title: quantities[6].label
    timeFrom.model: days
    timeTo.model: days.map(Conv.dayEnd)
    countLabel.text: countText
    applyButton.enabled: TableModel.desk.loaded
    clearButton.enabled: TableModel.desk.loaded

    timeFrom.onSubmitted: apply(true)
    timeTo.onSubmitted: apply(true)
    lanePair.onSubmitted: apply(true)
    classPair.onSubmitted: apply(true)
    speedPair.onSubmitted: apply(true)
    axlesPair.onSubmitted: apply(true)
    weightPair.onSubmitted: apply(true)
    groupsPair.onSubmitted: apply(true)
    applyButton.onClicked: apply(true)
    clearButton.onClicked: clear(true)

    Component.onCompleted: {
        timeFrom.clear()
        timeTo.clear()
    }
}
