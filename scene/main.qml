import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import Qt.labs.settings 1.1
import "custom_ui"

ApplicationWindow {
    id: window

    // set once the user has answered the question about unsaved corrections
    property bool closeConfirmed: false

    visible: true
    width: Math.min(1560, Screen.desktopAvailableWidth)
    height: Math.min(960, Screen.desktopAvailableHeight)
    minimumWidth: 900
    minimumHeight: 600
    title: workspace.windowTitle

    // where the window was and how large, from one run to the next (a preference)
    Settings {
        category: "window"
        property alias x: window.x
        property alias y: window.y
        property alias width: window.width
        property alias height: window.height
    }

    Workspace {
        id: workspace
        objectName: "workspace"
        anchors.fill: parent
        onQuitRequested: window.close()
    }

    onClosing: {
        if (workspace.dirty && !closeConfirmed) {
            close.accepted = false
            workspace.confirmDiscard(function () {
                window.closeConfirmed = true
                window.close()
            })
        }
    }

    Component.onCompleted: {
        // Without a window manager nothing gives the new window the keyboard, and every key
        // before the first click would be lost (Qt activates it once it is mapped).
        window.requestActivate()
        var args = Qt.application.arguments
        if (args.length > 1)
            workspace.openFile(args[1])
    }
}
