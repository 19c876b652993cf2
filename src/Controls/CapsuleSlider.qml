import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// The island's compact slider, 28 points high: a white fill from the leading end, the symbol at
// the leading end and the value as a percentage at the trailing end. It keeps no value of its
// own: a press or drag reports the new value and the caller stores it.
Item {
    id: root

    property real value
    property real lower: 0
    property real upper: 1
    property string icon
    property string label
    property bool isEnabled: true
    // After every drag update, with the value to write.
    signal editingChanged(real value)

    readonly property real fraction: SliderMath.fraction(root.value, root.lower, root.upper)

    implicitHeight: 28
    implicitWidth: 200
    opacity: root.isEnabled ? 1 : 0.45
    Accessible.name: root.label

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.12)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.08)
        clip: true

        Rectangle {
            objectName: "fill"
            width: SliderMath.fillWidth(root.width, root.height, root.fraction)
            height: parent.height
            radius: height / 2
            color: "white"
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0
            Item {
                Layout.preferredWidth: root.height
                Layout.fillHeight: true
                SymbolImage {
                    objectName: "sliderIcon"
                    anchors.centerIn: parent
                    name: root.icon
                    size: 12
                    color: SliderMath.compactIconDark(root.fraction) ? Qt.rgba(0, 0, 0, 0.85) : Qt.rgba(1, 1, 1, 0.85)
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "percentText"
                Layout.rightMargin: 8
                text: SliderMath.percentText(root.fraction)
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 11
                font.bold: true
                color: SliderMath.compactPercentDark(root.fraction) ? Qt.rgba(0, 0, 0, 0.75) : Qt.rgba(1, 1, 1, 0.75)
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.isEnabled
        preventStealing: true
        onPressed: (mouse) => root.editingChanged(SliderMath.valueAt(mouse.x, root.width, root.lower, root.upper))
        onPositionChanged: (mouse) => root.editingChanged(SliderMath.valueAt(mouse.x, root.width, root.lower, root.upper))
    }
}
