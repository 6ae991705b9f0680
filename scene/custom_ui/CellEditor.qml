import QtQuick 2.15
import QtQuick.Controls 2.15

// The in-place editor of a table cell. Enter keeps the text, Tab keeps it and moves on,
// Escape throws it away; leaving the editor by a click elsewhere keeps it as well.
TextField {
    id: root

    // 0 stays on the cell, 1 goes to the next cell, -1 to the previous one
    signal commit(string value, int move)
    signal cancel()

    padding: 2
    leftPadding: 4
    rightPadding: 4
    selectByMouse: true

    Keys.onReturnPressed: root.commit(root.text, 0)
    Keys.onEnterPressed: root.commit(root.text, 0)
    Keys.onEscapePressed: root.cancel()
    Keys.onTabPressed: root.commit(root.text, 1)
    Keys.onBacktabPressed: root.commit(root.text, -1)
    onActiveFocusChanged: if (!activeFocus && visible) root.commit(root.text, 0)
}
