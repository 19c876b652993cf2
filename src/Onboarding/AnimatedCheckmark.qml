import QtQuick
import QtQuick.Shapes
import Brimlet.Onboarding

// A tick that writes itself once, left end to right end, in 0.28 s when shown.
Item {
    id: root

    property color color: "white"
    property real lineWidth: 5
    property real progress: 0

    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeColor: root.color
            strokeWidth: root.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            miterLimit: 10
            PathPolyline {
                path: CheckmarkShape.points(root.width, root.height, root.progress)
            }
        }
    }

    NumberAnimation on progress {
        id: draw
        running: false
        to: 1
        duration: 280
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.65, 0, 0.35, 1, 1, 1]
    }

    Component.onCompleted: if (root.progress < 1) draw.start()
}
