import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// The line under a capture card's form, inset as the card's blocks are (margins of an item that a
// Loader holds would be lost, so the line brings its own layout).
ColumnLayout {
    property alias text: line.text

    spacing: 0
    SmallText {
        id: line
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        font: SettingsMetrics.systemFont(10)
    }
}
