import QtQuick

// A round status dot.
Rectangle {
    property real diameter: 5
    width: diameter
    height: diameter
    radius: diameter / 2
}
