import QtQuick
import Brimlet.Onboarding

// Holds one step's panel while it slides in or out on the step spring.
Item {
    id: root

    property real offset: 0

    transform: Translate { y: root.offset }
    Behavior on offset {
        NumberAnimation {
            duration: OnboardingMetrics.stepAnimationMs
            easing.type: OnboardingMetrics.stepEasingType
            easing.overshoot: OnboardingMetrics.stepAnimationOvershoot
        }
    }
    Behavior on opacity { NumberAnimation { duration: OnboardingMetrics.stepAnimationMs; easing.type: Easing.OutCubic } }
}
