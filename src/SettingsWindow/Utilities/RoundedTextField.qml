import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// A one-line field with a rounded border on the settings card.
TextField {
    id: root

    Layout.fillWidth: true
    font: SettingsMetrics.systemFont(12)
    color: SettingsMetrics.textPrimary
    placeholderTextColor: SettingsMetrics.textTertiary
    selectByMouse: true
    leftPadding: 8
    rightPadding: 8
    background: Rectangle {
        implicitHeight: 24
        radius: 6
        color: SettingsMetrics.rowColor
        border.width: root.activeFocus ? 1 : 0.5
        border.color: root.activeFocus ? BrimletTheme.accent : SettingsMetrics.rowBorder
    }
}
