import QtQuick 2.15
import QtQuick.Controls 2.15

// The Edit menu: undo, redo, revert the selected vehicle, and every step of the history; a
// step chosen there is undone or redone to.
Menu {
    id: root
    objectName: "editMenu"

    property var workspace

    // the texts name a vehicle and two values: wide enough to read them
    width: 520
    // counts the model's history notices; the list depends on it
    property int revision: 0
    readonly property var steps: revision >= 0 ? TableModel.history.historyTexts() : []
    readonly property int position: revision >= 0 ? TableModel.history.historyPosition() : 0

    Connections {
        target: TableModel.history
        function onHistoryChanged() { root.revision++ }
    }
    Connections {
        target: TableModel
        function onLayoutChanged() { root.revision++ }
    }

    MenuItem {
        objectName: "undoItem"
        text: TableModel.history.canUndo ? qsTr("Undo %1  (Ctrl+Z)").arg(TableModel.history.undoText) : qsTr("Undo  (Ctrl+Z)")
        enabled: TableModel.history.canUndo
        onTriggered: root.workspace.undo()
    }
    MenuItem {
        objectName: "redoItem"
        text: TableModel.history.canRedo ? qsTr("Redo %1  (Ctrl+Shift+Z)").arg(TableModel.history.redoText) : qsTr("Redo  (Ctrl+Shift+Z)")
        enabled: TableModel.history.canRedo
        onTriggered: root.workspace.redo()
    }
    MenuItem {
        objectName: "revertItem"
        text: qsTr("Revert vehicle to the file as opened")
        enabled: root.workspace && root.workspace.loaded && TableModel.selectedRow >= 0
        onTriggered: root.workspace.revertSelected()
    }
    MenuSeparator {
    }
    Menu {
        id: historyList
        width: 520
        title: root.steps.length === 1 ? qsTr("History (1 step)") : qsTr("History (%1 steps)").arg(Number(root.steps.length).toLocaleString(Qt.locale(), "f", 0))
        enabled: root.steps.length > 0

        Instantiator {
            model: root.steps
            delegate: MenuItem {
                // done steps are checked; choosing one goes back to just after it
                checkable: true
                checked: index < root.position
                text: (index + 1) + "  " + modelData
                onTriggered: root.workspace.goToStep(index + 1)
            }
            onObjectAdded: historyList.insertItem(index, object)
            onObjectRemoved: historyList.removeItem(object)
        }
    }
}
