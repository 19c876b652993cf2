import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Onboarding

// Names the captured face; the field writes the flow's pending name and Return confirms it.
OnboardingStepFrame {
    id: root

    required property OnboardingController flow

    OnboardingPanelModel {
        id: panelModel
        flow: root.flow
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        Text {
            Layout.leftMargin: 4
            text: "Name this face"
            textFormat: Text.PlainText
            font: BrimletTheme.titleFont
            color: BrimletTheme.textPrimary
        }
        Text {
            Layout.leftMargin: 4
            Layout.fillWidth: true
            text: "Used to tell enrolled faces apart when more than one person is set up on this computer."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: BrimletTheme.passwordCaptionFont
            color: BrimletTheme.textSecondary
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 2 }
        PillTextField {
            objectName: "nameField"
            Layout.fillWidth: true
            placeholder: "Enter a name..."
            text: root.flow.capture.pendingName
            autofocus: true
            onEdited: value => root.flow.capture.pendingName = value
            onSubmitted: root.flow.confirmName()
        }
        Text {
            objectName: "nameError"
            Layout.fillWidth: true
            visible: text.length > 0
            text: root.flow.capture.nameError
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
                title: panelModel.nameButtonTitle
                primary: true
                buttonWidth: 160
                isDefault: true
                isEnabled: panelModel.nameConfirmEnabled
                onClicked: root.flow.confirmName()
            }
        }
    }
}
