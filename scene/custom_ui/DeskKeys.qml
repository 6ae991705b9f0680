import QtQuick 2.15
import QtQuick.Window 2.15

// The window's keys beyond the table's own: F6 between the panes, Ctrl+Tab and Ctrl+PgUp /
// Ctrl+PgDn between the tabs, Ctrl+F find, Ctrl+Shift+S Save As (given explicitly: the
// platform's own key is empty without a desktop environment).
Item {
    id: root

    property var tabBar: null
    property var findBar: null
    property bool loaded: false
    // a dialog owns the keyboard: no shortcut of the window acts meanwhile
    property bool blocked: false
    // the panes F6 visits in order, each an Item; the first focusable item inside one that is
    // no focus target of its own gets the focus
    property var panes: []
    property var focusTargets: []

    signal saveAsRequested()

    function paneOf(item) {
        for (var it = item; it; it = it.parent)
            for (var i = 0; i < panes.length; ++i)
                if (it === panes[i])
                    return i
        return -1
    }

    function focusPane(i) {
        var target = focusTargets[i]
        if (!target) {
            var next = panes[i].nextItemInFocusChain(true)
            target = next && paneOf(next) === i ? next : panes[i]
        }
        target.forceActiveFocus(Qt.TabFocusReason)
    }

    // step 1: the next pane, -1: the one before; visible panes only, around the end
    function cyclePanes(step) {
        if (panes.length === 0 || !tabBar || tabBar.currentIndex !== 0)
            return -1
        var window = root.Window.window
        var here = paneOf(window ? window.activeFocusItem : null)
        for (var n = 1; n <= panes.length; ++n) {
            var i = ((here < 0 ? (step > 0 ? -1 : 0) : here) + step * n + panes.length * 2) % panes.length
            if (panes[i].visible) {
                focusPane(i)
                return i
            }
        }
        return -1
    }

    function switchTab(step) {
        if (!tabBar || tabBar.count === 0)
            return
        tabBar.currentIndex = (tabBar.currentIndex + step + tabBar.count) % tabBar.count
    }

    function find() {
        if (!loaded || !findBar)
            return
        tabBar.currentIndex = 0
        findBar.open()
        findBar.field.forceActiveFocus()
        findBar.field.selectAll()
    }

    Shortcut {
        sequence: "F6"
        enabled: !root.blocked
        onActivated: root.cyclePanes(1)
    }
    Shortcut {
        sequence: "Shift+F6"
        enabled: !root.blocked
        onActivated: root.cyclePanes(-1)
    }
    Shortcut {
        sequences: ["Ctrl+Tab", "Ctrl+PgDown"]
        enabled: !root.blocked
        onActivated: root.switchTab(1)
    }
    Shortcut {
        sequences: ["Ctrl+Shift+Tab", "Ctrl+Shift+Backtab", "Ctrl+PgUp"]
        enabled: !root.blocked
        onActivated: root.switchTab(-1)
    }
    Shortcut {
        sequence: "Ctrl+F"
        enabled: !root.blocked
        onActivated: root.find()
    }
    Shortcut {
        sequence: "Ctrl+Shift+S"
        enabled: root.loaded && !root.blocked
        onActivated: root.saveAsRequested()
    }
}
