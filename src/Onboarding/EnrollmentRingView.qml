import QtQuick
import Brimlet.Controls
import Brimlet.Onboarding

// The 80 ticks around the capture preview: captured directions lit in the accent colour, the
// head's turn brightening the ticks it points at, a short pulse on request, and on completion a
// solid accent circle.
Item {
    id: root

    required property OnboardingController flow
    readonly property alias ringModel: ringModel

    implicitWidth: 200
    implicitHeight: 200

    EnrollmentRingModel {
        id: ringModel
        capturedPoses: root.flow.capture.capturedPoses
        enrollmentComplete: root.flow.capture.enrollmentComplete
        hasHeadTurn: root.flow.capture.hasHeadTurn
        headTurnAngle: root.flow.capture.headTurnAngle
        headTurnProgress: root.flow.capture.headTurnProgress
        pulseTick: root.flow.capture.centerPulseTick
    }

    Repeater {
        model: ringModel
        delegate: Item {
            id: tick
            required property int index
            required property real angle
            required property color tickColor
            required property real tickLength
            required property real tickThickness
            required property real tickOpacity
            required property bool lit
            required property int litDelayMs
            required property int completionDelayMs

            x: root.width / 2
            y: root.height / 2
            rotation: tick.angle

            Rectangle {
                objectName: "tick"
                // From 100 points out, pointing away from the centre.
                x: -width / 2
                y: -(100 + height)
                width: tick.tickThickness
                height: tick.tickLength
                radius: width / 2
                color: tick.tickColor
                opacity: tick.tickOpacity
                Behavior on color { SequentialAnimation { PauseAnimation { duration: tick.lit ? tick.litDelayMs : 0 } ColorAnimation { duration: 300; easing.type: Easing.OutQuad } } }
                Behavior on height { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
                Behavior on width { SequentialAnimation { PauseAnimation { duration: tick.completionDelayMs } NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } } }
                Behavior on opacity { SequentialAnimation { PauseAnimation { duration: tick.completionDelayMs } NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } } }
            }
        }
    }

    Rectangle {
        objectName: "completionCircle"
        anchors.centerIn: parent
        // The 210-point circle's 14-point stroke is centred on it: 98 to 112 from the centre.
        width: 224
        height: 224
        radius: 112
        color: "transparent"
        border.color: BrimletTheme.accent
        border.width: 14
        opacity: ringModel.enrollmentComplete ? 1 : 0
        scale: ringModel.enrollmentComplete ? 1 : 0.92
        Behavior on opacity { NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }
        Behavior on scale { NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }
    }
}
