import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Hardware

// One of the three fan mode buttons; never disabled.
Rectangle {
    id: root

    property string icon
    property string label
    property string trailingIcon
    property color trailingColor: root.contentColor
    property bool selected
    property color contentColor
    property color fillColor
    property color borderColor
    property bool gradientFill: false
    signal pressed()

    implicitHeight: 32
    radius: 8
    color: root.fillColor
    border.width: 1
    border.color: root.borderColor

    // The selected Turbo button: an orange-to-red fill with an orange glow.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        visible: root.gradientFill
        radius: root.radius + 2
        color: "transparent"
        border.width: 2
        border.color: Qt.alpha(HardwarePalette.orange, 0.5)
    }
    Rectangle {
        anchors.fill: parent
        visible: root.gradientFill
        radius: root.radius
        border.width: 1
        border.color: HardwarePalette.orange
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: HardwarePalette.orange }
            GradientStop { position: 1; color: HardwarePalette.red }
        }
    }

    RowLayout {
        anchors.centerIn: parent
        spacing: 5
        SymbolImage {
            name: root.icon
            size: 11
            color: root.contentColor
        }
        Text {
            text: root.label
            font.family: SettingsMetrics.interfaceFontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: root.contentColor
        }
        SymbolImage {
            objectName: "trailingIcon"
            visible: root.trailingIcon !== ""
            name: root.trailingIcon
            size: 10
            color: root.trailingColor
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.pressed()
    }
}
