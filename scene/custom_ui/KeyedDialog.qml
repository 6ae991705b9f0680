import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15

// A dialog of the window. Enter presses the button that has the focus, else the default one;
// Escape cancels (the popup's own key, heard wherever the focus is). Enter is a shortcut of the
// dialog's: a key reaches the dialog's items only while one of them has the focus, and without a
// window manager often none has.
Dialog {
    id: root

    // what Enter does while no button of the dialog has the focus
    property var defaultAction: function () { root.accept() }
    // the standard button that stands out as the default (dialogs with buttons of their own
    // highlight theirs)
    property int defaultButton: Dialog.Ok

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true

    onAboutToShow: {
        var button = standardButton(defaultButton)
        if (button)
            button.highlighted = true
    }

    // A dialog of text and standard buttons holds nothing that takes the focus, and Tab would
    // lead out of it: the default button takes it, and Tab goes round the buttons from there.
    // A button clicked the time before keeps the focus inside the popup; Enter would press it
    // now, so the focus goes back to the default button, or to the content (where Enter does the
    // default action).
    onOpened: {
        var item = contentItem.Window.activeFocusItem
        if (inside(item, root.contentItem))
            return
        var button = standardButton(defaultButton)
        if (button)
            button.forceActiveFocus(Qt.TabFocusReason)
        else if (inside(item, root.footer))
            root.contentItem.forceActiveFocus(Qt.TabFocusReason)
    }

    function inside(item, ancestor) {
        for (var i = item; i && ancestor; i = i.parent)
            if (i === ancestor)
                return true
        return false
    }

    function insideFooter(item) {
        return inside(item, root.footer)
    }

    function pressDefault() {
        var item = root.contentItem ? root.contentItem.Window.activeFocusItem : null
        if (item && item.enabled && item.clicked !== undefined && insideFooter(item)) {
            item.clicked()
            return
        }
        root.defaultAction()
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.visible
        onActivated: root.pressDefault()
    }
}
