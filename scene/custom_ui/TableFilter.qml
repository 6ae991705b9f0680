import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../utils/conversions.js" as Conv

// Range limits for the table: a lower and an upper text for each of the seven quantities the
// model filters by, in the order it takes them, handed over as they are typed (km/h, t).
Pane {
    id: root

    // all vehicles of the document; the owner keeps it, since a filtered view hides the rest
    property int totalCount: 0
    readonly property int visibleCount: notices.rowCount
    readonly property string countText: notices.loaded
                                         ? qsTr("%1 of %2 vehicles").arg(Conv.grouped(visibleCount)).arg(Conv.grouped(totalCount)) : ""
    property alias invert: invertSwitch.checked
    property var days: []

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

    padding: 6
    implicitHeight: flow.height + topPadding + bottomPadding
    background: Rectangle { color: "#f4f5f7" }

    // The model's notices: the workspace hands down its one instance; a component shown on its
    // own makes its own.
    property ModelNotices sharedNotices: null
    readonly property ModelNotices notices: sharedNotices ? sharedNotices : ownNotices.item

    Loader {
        id: ownNotices
        active: !root.sharedNotices
        sourceComponent: ModelNotices {}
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

    function apply() {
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
        if (!notices.relaid(function () { TableModel.filter(limitTexts, invert) })) {
            refused(qsTr("The filter was refused; the table is unchanged."), TableModel.lastError())
            return false
        }
        var ignored = problems(false)
        if (ignored.length > 0)
            refused(qsTr("The filter was applied, but these limits do not apply:") + "\n" + ignored.join("\n"), "")
        return true
    }

    function clear() {
        clearFields()
        return apply()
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

    Flow {
        id: flow
        width: root.availableWidth
        spacing: 10

        ColumnLayout {
            id: timeLimits
            property alias lower: timeFrom
            property alias upper: timeTo
            spacing: 2

            Label {
                text: qsTr("Time (record time, YYYY-MM-DD-hh-mm-ss-fff)")
                font.pixelSize: 11
                color: "#4b5563"
            }
            RowLayout {
                spacing: 3
                TimeLimitField {
                    id: timeFrom
                    model: root.days
                    onSubmitted: root.apply()
                    Component.onCompleted: clear()
                }
                Label { text: "\u2013" }
                TimeLimitField {
                    id: timeTo
                    model: root.days.map(Conv.dayEnd)
                    onSubmitted: root.apply()
                    Component.onCompleted: clear()
                }
            }
        }

        LimitPair {
            id: lanePair
            title: qsTr("Lane")
            kind: "text"
            onSubmitted: root.apply()
        }
        LimitPair {
            id: classPair
            title: qsTr("Class")
            kind: "integer"
            onSubmitted: root.apply()
        }
        LimitPair {
            id: speedPair
            title: qsTr("Speed (km/h)")
            kind: "number"
            onSubmitted: root.apply()
        }
        LimitPair {
            id: axlesPair
            title: qsTr("Axles")
            kind: "integer"
            onSubmitted: root.apply()
        }
        LimitPair {
            id: weightPair
            title: qsTr("Gross weight (t)")
            kind: "number"
            onSubmitted: root.apply()
        }
        LimitPair {
            id: groupsPair
            title: qsTr("Axle groups")
            kind: "text"
            onSubmitted: root.apply()
        }

        ColumnLayout {
            spacing: 2

            Label {
                id: countLabel
                text: root.countText
                font.pixelSize: 11
                font.bold: true
            }
            RowLayout {
                spacing: 6

                CheckBox {
                    id: invertSwitch
                    text: qsTr("Invert")
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Show exactly the vehicles that the limits leave out")
                }
                Button {
                    id: applyButton
                    objectName: "applyButton"
                    text: qsTr("Apply")
                    enabled: notices.loaded
                    onClicked: root.apply()
                }
                Button {
                    id: clearButton
                    text: qsTr("Clear")
                    enabled: notices.loaded
                    onClicked: root.clear()
                }
            }
        }
    }
}
