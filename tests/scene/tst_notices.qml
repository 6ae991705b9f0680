import QtQuick 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// The model's notices: one instance for the whole workspace, handed down to its views; a view
// shown on its own makes its own.
Item {
    width: 1700
    height: 950

    Workspace {
        id: workspace
        anchors.fill: parent
    }

    TableTab {
        id: lone
        visible: false
    }

    TestCase {
        name: "ModelNotices"
        when: windowShown

        function instances(item) {
            var n = item.objectName === "modelNotices" ? 1 : 0
            for (var i = 0; i < item.children.length; ++i)
                n += instances(item.children[i])
            return n
        }

        function test_one_instance_in_the_workspace() {
            compare(instances(workspace), 1)
            var shared = workspace.tableTab.notices
            verify(shared !== null)
            verify(workspace.scatterTab.notices === shared)
            verify(workspace.tableTab.filterPanel.notices === shared)
            verify(workspace.tableTab.schema.notices === shared)
            verify(workspace.tableTab.metaInfo.notices === shared)
        }

        function test_a_view_on_its_own_has_its_own() {
            compare(instances(lone), 1)
            verify(lone.notices !== workspace.tableTab.notices)
            verify(lone.filterPanel.notices === lone.notices)
        }
    }
}
