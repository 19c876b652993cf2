import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// A plain button that is just a symbol, with an optional tooltip.
AbstractButton {
    id: root

    property string symbol
    property real size: 11
    property color color: SettingsMetrics.textSecondary
    property string help

    padding: 2
    focusPolicy: Qt.NoFocus
    hoverEnabled: root.help.length > 0
    Accessible.name: root.help.length > 0 ? root.help : root.symbol
    ToolTip.visible: root.hovered && root.help.length > 0
    ToolTip.text: root.help
    ToolTip.delay: 600

    contentItem: SymbolImage {
        name: root.symbol
        size: root.size
        color: root.color
    }
    background: Item {}
}
