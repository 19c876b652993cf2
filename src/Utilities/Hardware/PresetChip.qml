import QtQuick
import Brimlet.Controls
import Brimlet.Utilities.Hardware

// One speed preset of the manual fan controls; a tap hands the chip's own rpm to `action`.
Rectangle {
    id: root

    property string label
    property int rpm
    property bool selected
    signal action(int rpm)

    implicitHeight: 26
    radius: 7
    color: root.selected ? Qt.alpha(HardwarePalette.cyan, 0.18) : Qt.rgba(1, 1, 1, 0.06)
    border.width: root.selected ? 1 : 0
    border.color: Qt.alpha(HardwarePalette.cyan, 0.35)

    Text {
        anchors.centerIn: parent
        text: root.label
        font.family: SettingsMetrics.interfaceFontFamily
        font.pixelSize: 11
        font.weight: root.selected ? Font.Bold : Font.Medium
        color: root.selected ? HardwarePalette.cyan : Qt.rgba(1, 1, 1, 0.7)
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.action(root.rpm)
    }
}
