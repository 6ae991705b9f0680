import QtQuick 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// The first open of the window's life: its own file, so the model starts without a document.
Item {
    id: window
    width: 1600
    height: 1000

    Workspace {
        id: workspace
        anchors.fill: parent
    }

    TestCase {
        name: "FirstOpen"
        when: windowShown

        function test_one_progress_bar_and_no_empty_text_while_opening() {
            verify(!TableModel.dataLoaded())
            workspace.openFile(Fixtures.freshCopy())
            verify(TableModel.tasks.busy)
            var overlay = findChild(workspace, "overlayProgress")
            var footer = findChild(workspace, "footerProgress")
            verify(overlay.visible)
            verify(!footer.visible)
            compare(workspace.tableTab.emptyHint.visible, false)
            compare(workspace.tableTab.emptyHint.text, "")
            tryCompare(workspace, "busy", false)
            compare(TableModel.rowCount(), 12)
            verify(!overlay.visible)
            verify(!footer.visible)

            // with a document in sight the status line carries the bar
            workspace.openFile(Fixtures.freshCopy())
            verify(TableModel.tasks.busy)
            verify(!overlay.visible)
            verify(footer.visible)
            tryCompare(workspace, "busy", false)
            verify(!footer.visible)
        }
    }
}
