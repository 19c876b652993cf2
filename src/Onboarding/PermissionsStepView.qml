import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Onboarding

// The two permissions; "Next" waits until both are granted (the flow polls them).
OnboardingStepFrame {
    id: root

    required property OnboardingController flow

    OnboardingPanelModel {
        id: panelModel
        flow: root.flow
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10
        Text {
            Layout.leftMargin: 4
            text: "Permissions"
            textFormat: Text.PlainText
            font: BrimletTheme.titleFont
            color: BrimletTheme.textPrimary
        }
        PermissionRow {
            objectName: "accessibilityRow"
            Layout.fillWidth: true
            title: "Accessibility"
            detail: "Allow Brimlet to unlock your computer"
            granted: root.flow.navigator.accessibilityGranted
            onGrant: root.flow.navigator.grantAccessibility()
        }
        PermissionRow {
            objectName: "cameraRow"
            Layout.fillWidth: true
            title: "Camera"
            detail: panelModel.cameraDetail
            granted: panelModel.cameraGranted
            buttonTitle: panelModel.cameraButtonTitle
            onGrant: root.flow.navigator.grantCamera()
        }
        StepButtonRow {
            nextEnabled: panelModel.permissionsNextEnabled
            onBack: root.flow.back()
            onSkip: root.flow.skipFaceUnlock()
            onNext: root.flow.advance()
        }
    }
}
