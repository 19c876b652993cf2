import QtQuick
import Brimlet.Controls

// The brightness panel's slider: a capsule whose fill grows from the leading end; a press sets
// the value at the pressed point and a drag follows the pointer.
Item {
    id: root

    property string icon
    property real value
    property real lower: 0
    property real upper: 1
    property color activeColor: "white"
    property color iconActiveColor: Qt.rgba(0.12, 0.12, 0.12, 1)
    property color iconInactiveColor: Qt.rgba(1, 1, 1, 0.85)
    // Every change of the drag, with the new value.
    signal moved(real value)

    readonly property real fraction: SliderMath.fraction(root.value, root.lower, root.upper)

    implicitHeight: 34
    implicitWidth: 200

    Rectangle {
        id: capsule
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.12)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.1)
        clip: true

        Rectangle {
            objectName: "fill"
            width: SliderMath.fillWidth(root.width, root.height, root.fraction)
            height: parent.height
            radius: height / 2
            color: root.activeColor
        }

        SymbolImage {
            objectName: "sliderIcon"
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 14
            color: SliderMath.panelIconDark(root.fraction) ? root.iconActiveColor : root.iconInactiveColor
        }
    }

    MouseArea {
        anchors.fill: parent
        preventStealing: true
        onPressed: (mouse) => root.moved(SliderMath.valueAt(mouse.x, root.width, root.lower, root.upper))
        onPositionChanged: (mouse) => root.moved(SliderMath.valueAt(mouse.x, root.width, root.lower, root.upper))
    }
}
