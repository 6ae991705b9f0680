import QtQuick 2.15
import QtQuick.Controls 2.15

// The questions before Save writes the open file: nothing but the equalisation at opening would
// be written, or the file changed on disk since this window read or wrote it. Each says what the
// write would change; Enter and Escape cancel, writing takes a deliberate choice (a click, or
// Enter once Tab has put the focus on the button that writes).
Item {
    id: root

    property string fileName
    readonly property bool asking: equalisedQuestion.visible || diskQuestion.visible
    readonly property alias equalisedQuestion: equalisedQuestion
    readonly property alias diskQuestion: diskQuestion

    // what runs once every question was answered for writing
    property var pendingWrite: null

    // Runs write() at once when there is nothing to ask, and gives its result; otherwise asks and
    // gives false, and write() runs only when the operator chooses to write. A window that views
    // the file only asks nothing: its save is refused with the reason.
    function confirm(write) {
        pendingWrite = write
        if (TableModel.history.correctedElsewhere() !== "")
            return proceed()
        var equalised = TableModel.saveQuestions.equalisationOnly()
        if (equalised > 0) {
            equalisedQuestion.count = equalised
            equalisedQuestion.open()
            return false
        }
        return askAboutDisk()
    }

    function askAboutDisk() {
        var change = TableModel.saveQuestions.changedOnDisk()
        if (change.exists === undefined)
            return proceed()
        diskQuestion.change = change
        diskQuestion.open()
        return false
    }

    function proceed() {
        var write = pendingWrite
        pendingWrite = null
        return write ? write() : false
    }

    function stamp(size, time) {
        return qsTr("%1 bytes, modified %2").arg(Number(size).toLocaleString(Qt.locale(), "f", 0))
                                            .arg(Qt.formatDateTime(time, "yyyy-MM-dd hh:mm:ss"))
    }

    KeyedDialog {
        id: equalisedQuestion
        objectName: "equalisedQuestion"

        property int count: 0
        readonly property alias messageText: equalisedMessage.text

        title: qsTr("Save the equalised groups?")
        defaultAction: function () { equalisedQuestion.reject() }
        width: Math.min(560, parent ? parent.width - 40 : 560)

        footer: DialogButtonBox {
            Button {
                id: equalisedCancel
                objectName: "cancelButton"
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                highlighted: true
            }
            Button {
                objectName: "writeButton"
                text: qsTr("Save")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }

        // a button clicked the time before keeps the focus inside the popup: Enter would press it
        onOpened: equalisedCancel.forceActiveFocus(Qt.TabFocusReason)
        onAccepted: root.askAboutDisk()
        onRejected: root.pendingWrite = null

        Column {
            width: equalisedQuestion.availableWidth
            spacing: 8
            focus: true

            Label {
                id: equalisedMessage
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: equalisedQuestion.count === 1
                      ? qsTr("1 vehicle's axle weights would be replaced by their group means.")
                      : qsTr("%1 vehicles' axle weights would be replaced by their group means.")
                        .arg(Number(equalisedQuestion.count).toLocaleString(Qt.locale(), "f", 0))
            }
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: "#4b5563"
                text: qsTr("Nothing was corrected by hand: their axle groups held unequal weights, which were set to "
                           + "the group mean on opening. Unsaved, %1 keeps the weights as they were measured, and the "
                           + "next opening equalises them again.").arg(root.fileName)
            }
        }
    }

    KeyedDialog {
        id: diskQuestion
        objectName: "diskQuestion"

        property var change: ({})
        readonly property alias messageText: diskMessage.text
        readonly property alias stampsText: diskStamps.text

        title: qsTr("File changed on disk")
        defaultAction: function () { diskQuestion.reject() }
        width: Math.min(600, parent ? parent.width - 40 : 600)

        footer: DialogButtonBox {
            Button {
                id: diskCancel
                objectName: "cancelButton"
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                highlighted: true
            }
            Button {
                objectName: "writeButton"
                text: qsTr("Overwrite")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }

        // a button clicked the time before keeps the focus inside the popup: Enter would press it
        onOpened: diskCancel.forceActiveFocus(Qt.TabFocusReason)
        onAccepted: root.proceed()
        onRejected: root.pendingWrite = null

        Column {
            width: diskQuestion.availableWidth
            spacing: 8
            focus: true

            Label {
                id: diskMessage
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: diskQuestion.change.exists === false
                      ? qsTr("%1 was removed from disk since this window opened or last saved it.").arg(root.fileName)
                      : qsTr("%1 changed on disk since this window opened or last saved it.").arg(root.fileName)
            }
            Label {
                id: diskStamps
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: {
                    var c = diskQuestion.change
                    var lines = []
                    var then = c.openedSize !== undefined ? root.stamp(c.openedSize, c.openedTime) : ""
                    var now = c.size !== undefined ? root.stamp(c.size, c.time) : ""
                    var lines = []
                    if (then !== "")
                        lines.push(qsTr("As this window knew it: %1").arg(then))
                    if (c.exists === false)
                        lines.push(qsTr("On disk now: no file"))
                    else if (now !== "")
                        lines.push(qsTr("On disk now: %1").arg(now)
                                   + (now === then ? qsTr(" (another file of the same size and time)") : ""))
                    return lines.join("\n")
                }
            }
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: "#4b5563"
                text: diskQuestion.change.exists === false
                      ? qsTr("Overwrite writes this window's document there again.")
                      : qsTr("Overwrite replaces what is on disk now with this window's document; the changes "
                             + "made to the file there are lost.")
            }
        }
    }
}
