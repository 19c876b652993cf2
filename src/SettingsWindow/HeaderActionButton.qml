import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import Brimlet.Controls

// The header's round button for the action a page offers (the camera list's refresh).
AbstractButton {
    id: root

    implicitWidth: 30
    implicitHeight: 30
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.name: "Refresh camera list"
    ToolTip.visible: root.hovered
    ToolTip.text: "Refresh camera list"

    contentItem: SymbolImage {
        name: "arrow.trianglehead.clockwise.rotate.90"
        size: 13
        color: SettingsMetrics.textPrimary
    }
    background: Rectangle {
        radius: width / 2
        color: SettingsMetrics.rowColor
        border.width: 0.5
        border.color: SettingsMetrics.rowBorder
    }
}
