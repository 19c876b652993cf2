import QtQuick
import Brimlet.Controls

// A platform symbol name drawn as the closest Material Icons glyph.
Text {
    id: root

    property string name
    property real size: 13

    text: SymbolCatalog.glyph(root.name)
    textFormat: Text.PlainText
    font.family: SymbolCatalog.fontFamily
    font.pixelSize: SymbolCatalog.pixelSizeFor(root.size)
    color: SettingsMetrics.textPrimary
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
