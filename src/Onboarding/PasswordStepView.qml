import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Onboarding

// The account password: typed into a masked field that belongs to this panel only, handed to the
// flow (which clears the field) on Return or "Confirm".
OnboardingStepFrame {
    id: root

    required property OnboardingController flow

    OnboardingPanelModel {
        id: panelModel
        flow: root.flow
        passwordHasText: passwordField.field.length > 0
    }

    function submit() {
        if (panelModel.passwordSubmitEnabled)
            root.flow.password.submitPasswordField(passwordField.field)
    }

    Component.onCompleted: root.flow.password.attachPasswordField(passwordField.field)

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        Text {
            Layout.leftMargin: 4
            text: "Enter your password"
            textFormat: Text.PlainText
            font: BrimletTheme.titleFont
            color: BrimletTheme.textPrimary
        }
        Text {
            Layout.leftMargin: 4
            Layout.fillWidth: true
            text: root.flow.password.passwordStorageNote
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: BrimletTheme.passwordCaptionFont
            color: BrimletTheme.textSecondary
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 2 }
        PillSecureField {
            id: passwordField
            objectName: "passwordField"
            Layout.fillWidth: true
            placeholder: "Enter password..."
            autofocus: true
            onSubmitted: root.submit()
        }
        Text {
            objectName: "passwordError"
            Layout.fillWidth: true
            visible: text.length > 0
            text: root.flow.password.passwordError
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: BrimletTheme.rowDetailFont
            color: BrimletTheme.statusDenied
        }
        Row {
            spacing: 10
            PillButton {
                objectName: "backButton"
                title: "Back"
                buttonWidth: 160
                onClicked: root.flow.back()
            }
            PillButton {
                objectName: "confirmButton"
                title: panelModel.passwordButtonTitle
                primary: true
                buttonWidth: 160
                isDefault: true
                isEnabled: panelModel.passwordSubmitEnabled
                onClicked: root.submit()
            }
        }
    }
}
