import QtQuick 2.15
import "../utils/conversions.js" as Conv

// Range limits for the table: a lower and an upper text for each of the seven quantities the
// model filters by, in the order it takes them, handed over as they are typed (km/h, t).
TableFilterForm {
    id: root

    // all vehicles of the document; the owner keeps it, since a filtered view hides the rest
    property int totalCount: 0
    readonly property int visibleCount: notices.rowCount
    readonly property string countText: notices.loaded
                                         ? qsTr("%1 of %2 vehicles").arg(Conv.grouped(visibleCount)).arg(Conv.grouped(totalCount)) : ""
    // only the vehicles with a ticked finding of the checks, within the limits
    property bool onlyFindings: false
    property var days: []
    // from this many vehicles on, Apply filters off the GUI thread with the progress bar
    property int backgroundFrom: 100000
    // the limits handed to a filter that runs in the background, to tell which did not apply
    property var pendingIgnored: null

    signal refused(string message, string detail)
    // just before the model is asked, so an open cell editor can hand over its text
    signal applying()

    readonly property var quantities: [
        { name: qsTr("Time"), field: timeLimits },
        { name: qsTr("Lane"), field: lanePair },
        { name: qsTr("Class"), field: classPair },
        { name: qsTr("Speed"), field: speedPair },
        { name: qsTr("Axles"), field: axlesPair },
        { name: qsTr("Gross weight"), field: weightPair },
        { name: qsTr("Axle groups"), field: groupsPair }
    ]

    implicitHeight: flow.height + topPadding + bottomPadding

    // The model's notices: the workspace hands down its one instance; a component shown on its
    // own makes its own.
    property ModelNotices sharedNotices: null
    readonly property ModelNotices notices: ownNotices.notices

    NoticesLoader {
        id: ownNotices
        shared: root.sharedNotices
    }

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

    // inBackground: a large document is filtered off the GUI thread; the result comes with
    // backgroundFinished.
    function apply(inBackground) {
        if (!notices.loaded)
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
        if (inBackground === true && totalCount >= backgroundFrom) {
            if (!TableModel.filterWithFindingsInBackground(limitTexts, invert, narrowed)) {
                refused(qsTr("The filter was refused; the table is unchanged."), TableModel.lastError())
                return false
            }
            pendingIgnored = problems(false)
            return true
        }
        if (!notices.relaid(function () { TableModel.checks.filterWithFindings(limitTexts, invert, narrowed) })) {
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

    Connections {
        target: TableModel
        enabled: root.pendingIgnored !== null
        function onBackgroundFinished(ok) {
            var ignored = root.pendingIgnored
            root.pendingIgnored = null
            if (ok)
                root.tellIgnored(ignored)
            else if (TableModel.lastError() !== "Filtering cancelled")
                root.refused(qsTr("The filter was refused; the table is unchanged."), TableModel.lastError())
        }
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
        days = notices.loaded ? TableModel.getAllUniqueDates() : []
        clearFields()
    }

    timeFrom.model: days
    timeTo.model: days.map(Conv.dayEnd)
    countLabel.text: countText
    applyButton.enabled: notices.loaded
    clearButton.enabled: notices.loaded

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
