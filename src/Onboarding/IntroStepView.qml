import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Onboarding

// The welcome panel: the product name, a line under it, "Next" and the brand mark. Its first
// showing in a flow plays the downward light sweep.
OnboardingStepFrame {
    id: root

    required property OnboardingController flow

    Component.onCompleted: root.flow.introStepShown()

    RowLayout {
        anchors.fill: parent
        spacing: 12

        ColumnLayout {
            Layout.fillHeight: true
            Layout.leftMargin: 4
            spacing: 4
            Text {
                text: "Brimlet"
                textFormat: Text.PlainText
                font: BrimletTheme.titleFont
                color: BrimletTheme.textPrimary
            }
            Text {
                text: "Didu Zazode doz Are"
                textFormat: Text.PlainText
                font: BrimletTheme.buttonFont
                color: BrimletTheme.textSecondary
            }
            Item { Layout.fillHeight: true; Layout.minimumHeight: 12 }
            PillButton {
                objectName: "nextButton"
                title: "Next"
                primary: true
                buttonWidth: 160
                onClicked: root.flow.advance()
            }
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
        BrimletBrandMark {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 4
            size: 106
        }
    }
}
