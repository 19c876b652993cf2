import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// A borderless symbol button (delete, disclosure); its accessible name is the symbol's.
AbstractButton {
    id: root

    property string symbol
    property color tint: SettingsMetrics.textPrimary

    implicitWidth: 22
    implicitHeight: 22
    opacity: enabled ? (root.down ? 0.6 : 1) : 0.45
    Accessible.name: root.symbol
    contentItem: SymbolImage {
        name: root.symbol
        size: 13
        color: root.tint
    }
}
