import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Onboarding

// The closing line with a small white tick; the flow closes itself.
OnboardingStepFrame {
    id: root

    required property OnboardingController flow
    horizontalOnly: true

    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 18
        spacing: 12
        Text {
            text: "You're all set"
            textFormat: Text.PlainText
            font: BrimletTheme.titleFont
            color: BrimletTheme.textPrimary
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
        AnimatedCheckmark {
            objectName: "checkmark"
            Layout.preferredWidth: 20
            Layout.preferredHeight: 15
            color: "white"
            lineWidth: 5
        }
    }
}
