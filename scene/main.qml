import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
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

    Workspace {
        id: workspace
        objectName: "workspace"
        anchors.fill: parent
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
        var args = Qt.application.arguments
        if (args.length > 1)
            workspace.openFile(args[1])
    }
}
