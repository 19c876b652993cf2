import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// A capsule button on the island's dark panels: white at low opacity, or the accent colour when
// prominent; dimmed while disabled.
AbstractButton {
    id: root

    property bool prominent: false

    implicitHeight: 28
    implicitWidth: Math.max(implicitContentWidth + 24, 28)
    hoverEnabled: true
    font.pixelSize: 12
    font.weight: root.prominent ? Font.DemiBold : Font.Medium
    opacity: root.enabled ? 1 : 0.4

    background: Rectangle {
        radius: height / 2
        color: root.prominent ? (root.down ? Qt.darker(BrimletTheme.accent, 1.15) : BrimletTheme.accent)
                              : Qt.rgba(1, 1, 1, root.down ? 0.22 : root.hovered ? 0.16 : 0.12)
    }
    contentItem: Label {
        text: root.text
        font: root.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
