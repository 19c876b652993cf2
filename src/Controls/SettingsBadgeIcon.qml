import QtQuick
import Brimlet.Controls

// A symbol on a rounded square filled with a top-to-bottom gradient.
Item {
    id: root

    property string icon
    property var gradient: BadgeGradients.blue
    property color iconColor: "white"
    property real size: 26
    property real iconSize: 13.5

    readonly property color firstColor: BadgeColors.first(root.gradient)
    readonly property color lastColor: BadgeColors.last(root.gradient)

    implicitWidth: root.size
    implicitHeight: root.size

    // Shadow of the first colour, 1 point down.
    Rectangle {
        objectName: "badgeShadow"
        x: -0.5
        y: 0.5
        width: root.size + 1
        height: root.size + 1
        radius: 7
        color: root.firstColor
        opacity: 0.28
    }

    Rectangle {
        objectName: "badgePlate"
        anchors.fill: parent
        radius: 6.5
        gradient: Gradient {
            GradientStop { position: 0; color: root.firstColor }
            GradientStop { position: 1; color: root.lastColor }
        }
    }

    SymbolImage {
        anchors.centerIn: parent
        name: root.icon
        size: root.iconSize
        color: root.iconColor
    }
}
