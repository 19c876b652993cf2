import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Onboarding

// The welcome panel: the product name, a line under it, "Next" and the brand mark. Its first
// showing in a flow plays the downward light sweep. Where setup shows again because the settings
// file was damaged, the notice says so in place of the brand mark.
OnboardingStepFrame {
    id: root

    required property OnboardingController flow
    // The flow goes before its panels when the program ends.
    readonly property bool showsNotice: root.flow ? root.flow.showsIntroNotice : false

    Component.onCompleted: root.flow.introStepShown()

    RowLayout {
        anchors.fill: parent
        spacing: 12

        ColumnLayout {
            Layout.fillHeight: true
            Layout.fillWidth: root.showsNotice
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
            // Wrapped at the width the column gets, known before the layout runs: a height taken at
            // another width would push the column down and out of the panel.
            Item {
                visible: root.showsNotice
                Layout.fillWidth: true
                Layout.topMargin: 6
                implicitHeight: notice.implicitHeight
                Text {
                    id: notice
                    objectName: "introNotice"
                    width: root.contentArea.width - 4
                    text: root.flow ? root.flow.introNotice : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                    color: BrimletTheme.textSecondary
                }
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
        Item { visible: !root.showsNotice; Layout.fillWidth: true; Layout.minimumWidth: 4 }
        BrimletBrandMark {
            visible: !root.showsNotice
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 4
            size: 106
        }
    }
}
