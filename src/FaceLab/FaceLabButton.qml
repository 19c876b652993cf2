import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// The face lab's compact push button; highlighted draws it in the accent colour.
Button {
    id: root

    font.pixelSize: 11
    leftPadding: 9
    rightPadding: 9
    topPadding: 4
    bottomPadding: 4
    opacity: enabled ? 1 : 0.45
    palette.buttonText: root.highlighted ? "white" : SettingsMetrics.textPrimary
    background: Rectangle {
        implicitHeight: 24
        radius: 5
        color: root.highlighted ? BrimletTheme.accent : root.down ? SettingsMetrics.rowBorder : SettingsMetrics.neutralButtonFill
        border.width: 0.5
        border.color: SettingsMetrics.rowBorder
    }
}
