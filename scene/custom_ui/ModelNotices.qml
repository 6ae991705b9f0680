import QtQuick 2.15

// The model's change notices, in one place for each view.
//
// The model announces every change synchronously, within the call that makes it, and
// announces nothing when it refuses. So a call that returns nothing (an axle edit, a cell
// edit through the delegate's model.edit, a filter) has changed the document exactly when a
// notice arrived while it ran: changed() and relaid() tell that.
//
// rowCount and loaded follow the notices, so views can bind to them.
Item {
    id: root
    objectName: "modelNotices"
    visible: false

    property int changes: 0
    property int layouts: 0
    property int rowCount: 0
    property bool loaded: false

    Component.onCompleted: refresh()

    Connections {
        target: TableModel
        function onDataChanged() { root.changes++ }
        function onRowsInserted() {
            root.changes++
            root.rowCount = TableModel.rowCount()
        }
        function onRowsRemoved() { root.rowCount = TableModel.rowCount() }
        function onModelReset() { root.refresh() }
        function onLayoutChanged() {
            root.refresh()
            root.layouts++
        }
    }

    function refresh() {
        rowCount = TableModel.rowCount()
        loaded = TableModel.dataLoaded()
    }

    // true when running action made the model announce a changed or inserted row
    function changed(action) {
        var before = changes
        action()
        return changes !== before
    }

    // true when running action made the model announce a new row order
    function relaid(action) {
        var before = layouts
        action()
        return layouts !== before
    }

    // the selected row names a row of the view
    function selectionValid() {
        var row = TableModel.selectedRow
        return row >= 0 && row < TableModel.rowCount()
    }
}
