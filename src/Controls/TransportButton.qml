import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// A previous / play-pause / next button: a symbol on a round disc (none unless `discColor` is
// set), `help` as a tooltip while hovered, dimmed while disabled. With `settingsLook`: the
// settings window's smaller button in its text colour, the symbol at its own size on whole pixels.
AbstractButton {
    id: root

    property string symbol
    property string help
    property bool settingsLook: false
    property real diameter: root.settingsLook ? 22 : 24
    property real symbolSize: 13
    property color symbolColor: root.settingsLook ? SettingsMetrics.textPrimary : "white"
    property color discColor: "transparent"
    property real disabledOpacity: root.settingsLook ? 0.35 : 0.4

    implicitWidth: root.diameter
    implicitHeight: root.diameter
    hoverEnabled: true
    opacity: root.enabled ? 1 : root.disabledOpacity
    ToolTip.visible: root.hovered && root.help.length > 0
    ToolTip.text: root.help
    background: Rectangle {
        radius: width / 2
        color: root.discColor
    }
    contentItem: Item {
        SymbolImage {
            anchors.centerIn: parent
            width: root.settingsLook ? implicitWidth : parent.width
            height: root.settingsLook ? implicitHeight : parent.height
            name: root.symbol
            size: root.symbolSize
            color: root.symbolColor
        }
    }
}
