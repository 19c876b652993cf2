import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// The island's compact level slider: a white fill from the leading end under a symbol. It keeps
// no value of its own; a drag reports the new level and the caller stores it.
Slider {
    id: root

    property string icon
    property string label
    property bool isEnabled: true
    signal editingChanged(real value)

    from: 0
    to: 1
    enabled: root.isEnabled
    opacity: root.isEnabled ? 1 : 0.45
    implicitHeight: 22
    implicitWidth: 150
    Accessible.name: root.label
    onMoved: root.editingChanged(root.value)

    background: Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.12)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.08)
        clip: true
        Rectangle {
            width: Math.max(parent.height, root.visualPosition * parent.width)
            height: parent.height
            radius: height / 2
            color: Qt.rgba(1, 1, 1, root.visualPosition > 0 ? 0.9 : 0)
        }
        SymbolImage {
            anchors.left: parent.left
            anchors.leftMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 10
            color: root.visualPosition > 0.08 ? "black" : Qt.rgba(1, 1, 1, 0.85)
        }
    }
    handle: Item {}
}
