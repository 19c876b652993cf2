import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// A small neutral capsule button.
AbstractButton {
    id: root

    property string title

    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    focusPolicy: Qt.NoFocus
    opacity: root.enabled ? 1 : 0.4
    Accessible.name: root.title

    contentItem: Text {
        text: root.title
        textFormat: Text.PlainText
        font: SettingsMetrics.systemFont(11, Font.Medium)
        color: SettingsMetrics.textPrimary
    }
    background: Rectangle {
        radius: height / 2
        color: root.down ? SettingsMetrics.selectedPillColor : SettingsMetrics.neutralButtonFill
        border.width: 0.5
        border.color: SettingsMetrics.rowBorder
    }
}
