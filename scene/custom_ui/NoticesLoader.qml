import QtQuick 2.15

// The model's notices for a view: the one instance its owner hands down, or, where the view is
// shown on its own, one of its own.
Loader {
    property ModelNotices shared: null
    readonly property ModelNotices notices: shared ? shared : item

    active: !shared
    sourceComponent: ModelNotices {}
}
