import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// A quantity's lower and upper limit under its name.
ColumnLayout {
    id: root

    property alias title: title.text
    property alias lower: lower
    property alias upper: upper
    property alias kind: lower.kind

    signal submitted()

    spacing: 2

    Label {
        id: title
        font.pixelSize: 11
        color: "#4b5563"
    }

    RowLayout {
        spacing: 3
        LimitField {
            id: lower
            placeholderText: qsTr("from")
            onSubmitted: root.submitted()
        }
        Label { text: "\u2013" }
        LimitField {
            id: upper
            kind: lower.kind
            placeholderText: qsTr("to")
            onSubmitted: root.submitted()
        }
    }
}
