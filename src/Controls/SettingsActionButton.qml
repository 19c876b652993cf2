import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// A capsule button: red when destructive, else the accent. Disabled: dimmed and inert.
AbstractButton {
    id: root

    property string title
    property bool isDestructive: false
    property bool isEnabled: true

    enabled: root.isEnabled
    opacity: root.isEnabled ? 1 : 0.4
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    hoverEnabled: false
    focusPolicy: Qt.NoFocus
    Accessible.name: root.title

    contentItem: Text {
        text: root.title
        textFormat: Text.PlainText
        font: SettingsMetrics.systemFont(12, Font.DemiBold)
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        objectName: "buttonFill"
        radius: height / 2
        color: root.isDestructive ? SettingsMetrics.systemRed : BrimletTheme.accent
        opacity: root.isDestructive ? 0.85 : 1
    }
}
