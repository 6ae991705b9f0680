import QtQuick 2.15

// One table cell: its text, and an editor while it is edited. The table (TableTab) knows the
// model index, takes the clicks and decides what an edit does.
TableViewDelegateForm {
    id: root

    // the value differs from the file as opened
    property bool corrected: false
    property bool editing: false
    // the cell's edit text, and a typed character that replaces it when an edit starts
    property string editText
    property string editSeed
    // made only while the cell is edited
    property Item editor: null

    signal committed(string value, int move)
    signal cancelled()

    font.italic: corrected

    onEditingChanged: startOrStop()
    // a cell made while its edit is on (scrolled back into view) starts it as well
    Component.onCompleted: if (editing) startOrStop()
    Component.onDestruction: if (editor) editor.visible = false

    function startOrStop() {
        if (!editing) {
            if (editor) {
                // hidden first: an editor that loses the focus while shown keeps its text
                editor.visible = false
                editor.destroy()
                editor = null
            }
            z = 0
            return
        }
        if (!editor) {
            editor = Qt.createComponent("CellEditor.qml").createObject(root)
            editor.width = Qt.binding(function () { return root.width })
            editor.height = Qt.binding(function () { return root.height })
            editor.commit.connect(function (value, move) { if (root.editing) root.committed(value, move) })
            editor.cancel.connect(function () { if (root.editing) root.cancelled() })
        }
        // over the marks the table draws above its cells
        z = 3
        if (editSeed !== "") {
            editor.text = editSeed
            editor.cursorPosition = editor.length
        } else {
            editor.text = editText
            editor.selectAll()
        }
        // the table view is a focus scope: the editor goes with its keys
        editor.forceActiveFocus()
    }
}
