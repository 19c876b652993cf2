import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// A card's text button. On the island: translucent white that brightens while pressed, or the
// accent colour when prominent, the fill dimmed while disabled. With `settingsLook`: the settings
// window's neutral fill that fades while pressed, the text dimmed while disabled.
Button {
    id: root

    property bool prominent: false
    property bool settingsLook: false

    font: root.settingsLook ? SettingsMetrics.systemFont(11)
                            : Qt.font({ family: SettingsMetrics.interfaceFontFamily, pixelSize: 12 })
    horizontalPadding: root.settingsLook ? 10 : 8
    verticalPadding: root.settingsLook ? 4 : 6
    background: Rectangle {
        implicitHeight: root.settingsLook ? 0 : 26
        radius: 6
        color: root.settingsLook ? SettingsMetrics.neutralButtonFill
                                 : root.prominent ? BrimletTheme.accent : Qt.rgba(1, 1, 1, root.down ? 0.2 : 0.12)
        border.width: root.settingsLook || root.prominent ? 0 : 0.5
        border.color: Qt.rgba(1, 1, 1, 0.18)
        opacity: root.settingsLook ? (root.down ? 0.7 : 1) : (root.enabled ? 1 : 0.45)
    }
    contentItem: Text {
        text: root.text
        font: root.font
        color: root.settingsLook ? SettingsMetrics.textPrimary : "white"
        opacity: root.settingsLook && !root.enabled ? 0.45 : 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
