import QtQuick 2.15

// A table cell is its text alone. What else a cell shows (stripes, selection, lines, marks,
// the focus frame) is drawn once for all cells in sight by the view: items in every cell made
// filling the table four times slower.
Text {
    id: cell

    leftPadding: 4
    rightPadding: 4
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    font.pixelSize: 13
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: 9
    elide: Text.ElideRight
    color: "#26282a"
}
