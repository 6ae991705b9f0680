import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Picks a record time with wheels for the date and the clock time; Enter or Use writes it as a
// record timestamp (milliseconds 000), Escape leaves the field as it was.
Popup {
    id: root

    signal picked(string text)

    modal: true
    focus: true
    padding: 8

    function pad(n, width) {
        var s = String(n)
        while (s.length < width)
            s = "0" + s
        return s
    }

    function daysIn(year, month) {
        return new Date(Date.UTC(year, month, 0)).getUTCDate()
    }

    // The fields of a record time as the program reads it; a day typed alone is its midnight.
    function fieldsOf(text) {
        var typed = String(text).trim()
        var t = TableModel.columns.timeFields(typed)
        return t.year !== undefined ? t : TableModel.columns.timeFields(typed + "-00-00-00-000")
    }

    // Starts from a record time text, else from the given default, else from today.
    function start(text, fallback) {
        var t = fieldsOf(text)
        if (t.year === undefined)
            t = fieldsOf(fallback)
        var now = new Date()
        var v = t.year !== undefined ? [t.year, t.month, t.day, t.hour, t.minute, t.second]
                                     : [now.getFullYear(), now.getMonth() + 1, now.getDate(), 0, 0, 0]
        year.value = v[0]
        month.currentIndex = v[1] - 1
        day.currentIndex = Math.min(v[2], daysIn(v[0], v[1])) - 1
        hour.currentIndex = v[3]
        minute.currentIndex = v[4]
        second.currentIndex = v[5]
        open()
    }

    function text() {
        return pad(year.value, 4) + "-" + pad(month.currentIndex + 1, 2) + "-" + pad(day.currentIndex + 1, 2) + "-"
                + pad(hour.currentIndex, 2) + "-" + pad(minute.currentIndex, 2) + "-" + pad(second.currentIndex, 2) + "-000"
    }

    function use() {
        picked(text())
        close()
    }

    // shortcuts: keys reach the wheels only while one of them has the focus
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.visible
        onActivated: {
            if (cancelButton.activeFocus)
                root.close()
            else
                root.use()
        }
    }

    contentItem: ColumnLayout {
        spacing: 6
        focus: true

        RowLayout {
            spacing: 4
            SpinBox {
                id: year
                objectName: "pickerYear"
                from: 1970
                to: 2200
                editable: true
                textFromValue: function (value) { return String(value) }
                valueFromText: function (text) { return Number(text) }
                Layout.preferredWidth: 120
            }
            Tumbler {
                id: month
                objectName: "pickerMonth"
                model: 12
                visibleItemCount: 3
                delegate: Label {
                    text: root.pad(modelData + 1, 2)
                    horizontalAlignment: Text.AlignHCenter
                    opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
                }
                Layout.preferredWidth: 40
                Layout.preferredHeight: 90
            }
            Tumbler {
                id: day
                objectName: "pickerDay"
                model: root.daysIn(year.value, month.currentIndex + 1)
                visibleItemCount: 3
                delegate: Label {
                    text: root.pad(modelData + 1, 2)
                    horizontalAlignment: Text.AlignHCenter
                    opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
                }
                Layout.preferredWidth: 40
                Layout.preferredHeight: 90
            }
            ToolSeparator {
            }
            Tumbler {
                id: hour
                objectName: "pickerHour"
                model: 24
                visibleItemCount: 3
                delegate: Label {
                    text: root.pad(modelData, 2)
                    horizontalAlignment: Text.AlignHCenter
                    opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
                }
                Layout.preferredWidth: 40
                Layout.preferredHeight: 90
            }
            Tumbler {
                id: minute
                objectName: "pickerMinute"
                model: 60
                visibleItemCount: 3
                delegate: Label {
                    text: root.pad(modelData, 2)
                    horizontalAlignment: Text.AlignHCenter
                    opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
                }
                Layout.preferredWidth: 40
                Layout.preferredHeight: 90
            }
            Tumbler {
                id: second
                objectName: "pickerSecond"
                model: 60
                visibleItemCount: 3
                delegate: Label {
                    text: root.pad(modelData, 2)
                    horizontalAlignment: Text.AlignHCenter
                    opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
                }
                Layout.preferredWidth: 40
                Layout.preferredHeight: 90
            }
        }
        RowLayout {
            Label {
                text: root.text()
                font.family: "monospace"
                Layout.fillWidth: true
            }
            Button {
                objectName: "pickerUse"
                text: qsTr("Use")
                highlighted: true
                onClicked: root.use()
            }
            Button {
                id: cancelButton
                objectName: "pickerCancel"
                text: qsTr("Cancel")
                onClicked: root.close()
            }
        }
    }
}
