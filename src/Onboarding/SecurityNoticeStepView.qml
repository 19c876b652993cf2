import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Onboarding

// The plain statement that face unlock is a convenience. After an update it offers "No thanks"
// (which quits) and "I understand"; in the first run "Back", "Skip Face Unlock" and "Continue".
OnboardingStepFrame {
    id: root

    required property OnboardingController flow

    ColumnLayout {
        anchors.fill: parent
        spacing: 7
        SymbolImage {
            Layout.leftMargin: 4
            name: "exclamationmark.circle.fill"
            size: 32
            color: BrimletTheme.textPrimary
        }
        Text {
            Layout.leftMargin: 4
            Layout.fillWidth: true
            text: "Brimlet is less secure than a password or a fingerprint reader."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: BrimletTheme.titleFont.family
            font.pixelSize: 22
            font.weight: Font.Bold
            color: BrimletTheme.textPrimary
        }
        Text {
            Layout.leftMargin: 4
            Layout.fillWidth: true
            text: "It uses your computer’s webcam for convenience, not high-security authentication."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: BrimletTheme.passwordCaptionFont
            color: BrimletTheme.textSecondary
        }
        Item { Layout.fillHeight: true }
        Row {
            objectName: "postUpdateButtons"
            visible: root.flow.isPostUpdateNotice
            spacing: 8
            PillButton {
                objectName: "noThanksButton"
                title: "No thanks"
                buttonWidth: 150
                onClicked: root.flow.declineSecurityNotice()
            }
            PillButton {
                objectName: "understandButton"
                title: "I understand"
                primary: true
                buttonWidth: 150
                isDefault: parent.visible
                onClicked: root.flow.advance()
            }
        }
        Row {
            objectName: "firstRunButtons"
            visible: !root.flow.isPostUpdateNotice
            spacing: 8
            PillButton {
                objectName: "backButton"
                title: "Back"
                buttonWidth: 72
                onClicked: root.flow.back()
            }
            PillButton {
                objectName: "skipButton"
                title: "Skip Face Unlock"
                buttonWidth: 126
                onClicked: root.flow.skipFaceUnlock()
            }
            PillButton {
                objectName: "continueButton"
                title: "Continue"
                primary: true
                buttonWidth: 92
                isDefault: parent.visible
                onClicked: root.flow.advance()
            }
        }
    }
}
