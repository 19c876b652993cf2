import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import Brimlet.Controls

// A round 28-point button showing one symbol, on the neutral fill with a hairline border.
AbstractButton {
    id: root

    property string systemImage
    property string tooltip

    implicitWidth: 28
    implicitHeight: 28
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.name: root.tooltip
    ToolTip.visible: root.hovered && root.tooltip.length > 0
    ToolTip.text: root.tooltip

    contentItem: Item {
        SymbolImage {
            anchors.centerIn: parent
            name: root.systemImage
            size: 12
            color: SettingsMetrics.textPrimary
        }
    }
    background: Rectangle {
        radius: width / 2
        color: SettingsMetrics.neutralButtonFill
        border.width: 0.5
        border.color: SettingsMetrics.rowBorder
    }
}
