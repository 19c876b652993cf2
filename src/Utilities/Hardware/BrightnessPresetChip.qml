import QtQuick
import Brimlet.Controls

// A level preset of the brightness panel.
Rectangle {
    id: root

    property string label
    property bool selected
    signal chosen()

    implicitHeight: 24
    radius: 7
    color: Qt.rgba(1, 1, 1, root.selected ? 0.22 : 0.06)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, root.selected ? 0.25 : 0.06)

    Text {
        anchors.centerIn: parent
        text: root.label
        font.family: SettingsMetrics.interfaceFontFamily
        font.pixelSize: 11
        font.weight: root.selected ? Font.Bold : Font.Medium
        color: root.selected ? "white" : Qt.rgba(1, 1, 1, 0.65)
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.chosen()
    }
}
