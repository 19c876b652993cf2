import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// One of the island frame's round header buttons: a symbol in a 28-point capsule; the label is
// its tooltip and accessible name, never drawn.
AbstractButton {
    id: root

    property string symbol
    property string label
    property bool bright: false

    implicitWidth: 28
    implicitHeight: 28
    hoverEnabled: true
    Accessible.name: root.label
    ToolTip.visible: root.hovered
    ToolTip.delay: 600
    ToolTip.text: root.label

    background: Rectangle {
        radius: height / 2
        color: root.down ? Qt.rgba(1, 1, 1, 0.22) : root.hovered ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.1)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, root.bright ? 0.25 : 0.1)
    }
    contentItem: SymbolImage {
        name: root.symbol
        size: 12
        color: "white"
    }
}
