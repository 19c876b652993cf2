import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Onboarding

// The camera used for enrolment and unlocking; the flow reads the camera list afresh as the step
// comes.
OnboardingStepFrame {
    id: root

    required property OnboardingController flow

    ColumnLayout {
        anchors.fill: parent
        spacing: 6
        Text {
            Layout.leftMargin: 4
            text: "Select camera"
            textFormat: Text.PlainText
            font: BrimletTheme.titleFont
            color: BrimletTheme.textPrimary
        }
        Text {
            Layout.leftMargin: 4
            Layout.fillWidth: true
            text: "Used for Face enrollment and for unlocking your computer"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: BrimletTheme.passwordCaptionFont
            color: BrimletTheme.textSecondary
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 2 }
        CameraSelectionPill {
            objectName: "cameraPill"
            Layout.fillWidth: true
            label: root.flow.capture.cameraSelectionLabel
            devices: root.flow.capture.cameraDevices
            onSelected: deviceId => root.flow.capture.selectCamera(deviceId)
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 4 }
        StepButtonRow {
            onBack: root.flow.back()
            onSkip: root.flow.skipFaceUnlock()
            onNext: root.flow.advance()
        }
    }
}
