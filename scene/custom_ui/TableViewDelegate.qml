import QtQuick 2.15
import QtQuick.Controls 2.15

// One table cell. It shows what it is given and reports clicks and finished edits; the table
// (TableTab) knows the model index and decides what an edit does.
TableViewDelegateForm {
    id: root

    property string text
    property int alignment: Text.AlignHCenter
    property bool selected: false
    property bool current: false
    property bool striped: false
    property bool editing: false
    // the cell's edit text, and a typed character that replaces it when an edit starts
    property string editText
    property string editSeed
    // shown on hover; empty: no tooltip
    property string toolTip
    // the row has a ticked finding (marked in the first column)
    property bool marked: false
    // the value differs from the file as opened; and, in the first column, what became of the
    // vehicle ("corrected", "axles", "divided", "equalised" or "")
    property bool corrected: false
    property string rowMark

    signal clicked()
    // a click with Shift: the rows from the selected one to this one
    signal extended()
    signal doubleClicked()
    signal committed(string value, int move)
    signal cancelled()

    color: selected ? "#cfdcf5" : (striped ? "#f6f7f9" : "#ffffff")
    label.text: text
    label.font.italic: corrected
    cornerMark.visible: corrected
    rowMarker.visible: rowMark !== ""
    rowMarker.color: rowMark === "divided" ? "#7c3aed" : rowMark === "axles" ? "#c2410c"
                     : rowMark === "corrected" ? "#d97706" : "#64748b"
    label.horizontalAlignment: alignment
    focusFrame.visible: current && !editing
    findingMark.visible: marked

    mouseArea.hoverEnabled: toolTip !== ""
    ToolTip.visible: toolTip !== "" && mouseArea.containsMouse
    ToolTip.text: toolTip
    ToolTip.delay: 500

    mouseArea.onClicked: (mouse.modifiers & Qt.ShiftModifier) ? root.extended() : root.clicked()
    mouseArea.onDoubleClicked: root.doubleClicked()
    Connections {
        target: root.editor
        function onCommit(value, move) { if (root.editing) root.committed(value, move) }
        function onCancel() { if (root.editing) root.cancelled() }
    }

    onEditingChanged: startOrStop()
    // a cell made while its edit is on (scrolled back into view) starts it as well
    Component.onCompleted: if (editing) startOrStop()

    function startOrStop() {
        // the table view is a focus scope: the editor goes with its keys
        editorLoader.active = editing
        if (!editing)
            return
        if (editSeed !== "") {
            editor.text = editSeed
            editor.cursorPosition = editor.length
        } else {
            editor.text = editText
            editor.selectAll()
        }
        editor.forceActiveFocus()
    }
}
