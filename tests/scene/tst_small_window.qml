import QtQuick 2.15
import QtTest 1.15
import "../../scene/custom_ui"

// At the smallest window the program allows, what the operator must read is not cut off.
Item {
    id: window
    width: 900
    height: 600

    Workspace {
        id: workspace
        anchors.fill: parent
    }

    MetaInfo {
        id: narrowInfo
        width: 260
        height: 400
        visible: false
    }

    TestCase {
        name: "SmallWindow"
        when: windowShown

        function init() {
            workspace.openFile(Fixtures.freshCopy())
            tryCompare(workspace, "busy", false)
        }

        function cleanup() {
            workspace.notice.close()
            tryCompare(workspace.notice, "visible", false)
        }

        function fitsBeside(label, right) {
            var end = label.mapToItem(window, label.width, 0).x
            return label.width >= label.implicitWidth && end <= right
        }

        function test_the_unsaved_marker_is_whole() {
            verify(TableModel.setData(TableModel.index(0, 8), "9.81", 2))
            tryVerify(function () { return workspace.dirty })
            verify(workspace.dirtyLabel.text !== "")
            // as narrow as the tool bar can be with the tabs at their least width (900 pixels with
            // the program's fonts): the marker keeps its whole text inside the window
            var tabs = workspace.tabBar
            window.width = Math.max(900, Math.ceil(tabs.mapToItem(window, 0, 0).x + 300
                                                   + workspace.dirtyLabel.implicitWidth + 20))
            tryVerify(function () { return fitsBeside(workspace.dirtyLabel, window.width) }, 1000,
                      "marker ends at " + workspace.dirtyLabel.mapToItem(window, workspace.dirtyLabel.width, 0).x
                      + " of " + window.width)
            verify(tabs.width >= 300)
            window.width = 900
        }

        function test_the_delete_question_is_whole() {
            var schema = workspace.tableTab.schema
            TableModel.selectedRow = 0
            var before = TableModel.data(TableModel.index(0, 4), 0)
            schema.chosenAxle = 1
            schema.askDelete()
            var question = schema.deleteQuestion
            tryCompare(question, "opened", true)
            var text = findChild(question.contentItem, "deleteQuestionText")
            verify(text !== null)
            verify(text.text.indexOf("Delete axle 2") === 0, text.text)
            verify(text.contentWidth <= text.width + 0.5, text.contentWidth + " in " + text.width)
            var corner = question.contentItem.mapToItem(window, 0, 0)
            verify(corner.x >= 0 && corner.x + question.width <= window.width)
            question.reject()
            tryCompare(question, "visible", false)
            compare(TableModel.data(TableModel.index(0, 4), 0), before)
        }

        function test_details_wrap_within_a_narrow_pane() {
            narrowInfo.visible = true
            TableModel.selectedRow = 1
            var values = [narrowInfo.positionValue, narrowInfo.timeValue, narrowInfo.classValue,
                          narrowInfo.classNameValue, narrowInfo.axlesValue, narrowInfo.plateValue]
            for (var i = 0; i < values.length; ++i) {
                var label = values[i]
                verify(label.text !== "", label.objectName)
                // every line of the text lies within the label, which lies within the pane
                tryVerify(function () { return label.contentWidth <= label.width + 0.5 },
                          1000, "\"" + label.text + "\" is " + label.contentWidth + " wide in " + label.width)
                verify(label.mapToItem(narrowInfo, label.width, 0).x <= narrowInfo.width)
            }
            narrowInfo.visible = false
        }

        // The whole drawing of a lorry and every axle tool stay in the pane at the small sizes;
        // the table shrinks instead, but keeps some rows.
        function test_drawing_and_tools_keep_their_height_data() {
            return [{tag: "900x600", width: 900, height: 600}, {tag: "1024x640", width: 1024, height: 640}]
        }
        function test_drawing_and_tools_keep_their_height(data) {
            window.width = data.width
            window.height = data.height
            TableModel.selectedRow = 1                    // H2S3
            var schema = workspace.tableTab.schema
            tryCompare(schema.image, "status", Image.Ready)
            waitForRendering(workspace)
            verify(schema.drawingArea.height >= schema.drawingSize.height + 20,
                   schema.drawingArea.height + " for a drawing of " + schema.drawingSize.height)
            var tools = [schema.axleChoice, schema.divideButton, schema.addAxleButton, schema.distanceField]
            for (var i = 0; i < tools.length; ++i) {
                var bottom = tools[i].mapToItem(schema, 0, tools[i].height).y
                verify(bottom <= schema.height - schema.bottomPadding + 0.5, "tool " + i + " ends at " + bottom + " of " + schema.height)
            }
            verify(workspace.tableTab.tableView.height >= 2 * 24, "table " + workspace.tableTab.tableView.height)
            window.width = 900
            window.height = 600
        }
    }
}
