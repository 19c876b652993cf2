import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// The island's capsule slider: a white fill from the leading end and the symbol at the leading
// end. Compact: 28 points high with the value as a percentage at the trailing end. `large`: the
// brightness panel's, 34 points high with a bigger symbol 10 points in and no percentage. It keeps
// no value of its own: a press or drag reports the new value and the caller stores it.
Item {
    id: root

    property real value
    property real lower: 0
    property real upper: 1
    property string icon
    property string label
    property bool isEnabled: true
    property bool large: false
    // After every drag update, with the value to write.
    signal editingChanged(real value)

    readonly property real fraction: SliderMath.fraction(root.value, root.lower, root.upper)
    readonly property bool iconDark: root.large ? SliderMath.panelIconDark(root.fraction)
                                                : SliderMath.compactIconDark(root.fraction)

    implicitHeight: root.large ? 34 : 28
    implicitWidth: 200
    opacity: root.isEnabled ? 1 : 0.45
    Accessible.name: root.label

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.12)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, root.large ? 0.1 : 0.08)
        clip: true

        Rectangle {
            objectName: "fill"
            width: SliderMath.fillWidth(root.width, root.height, root.fraction)
            height: parent.height
            radius: height / 2
            color: "white"
        }

        // A square at the leading end, or the symbol's own width 10 points in.
        Item {
            x: root.large ? 10 : 0
            width: root.large ? sliderIcon.implicitWidth : root.height
            height: parent.height
            SymbolImage {
                id: sliderIcon
                objectName: "sliderIcon"
                anchors.centerIn: parent
                name: root.icon
                size: root.large ? 14 : 12
                color: !root.iconDark ? Qt.rgba(1, 1, 1, 0.85)
                                      : root.large ? Qt.rgba(0.12, 0.12, 0.12, 1) : Qt.rgba(0, 0, 0, 0.85)
            }
        }

        RowLayout {
            visible: !root.large
            anchors.fill: parent
            spacing: 0
            Item {
                Layout.preferredWidth: root.height
                Layout.fillHeight: true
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
