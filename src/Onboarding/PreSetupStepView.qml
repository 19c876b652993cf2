import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Onboarding

// Announces the face capture beside the looping scan glyph.
OnboardingStepFrame {
    id: root

    required property OnboardingController flow

    ColumnLayout {
        anchors.fill: parent
        spacing: 2
        RowLayout {
            Layout.fillWidth: true
            spacing: 2
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.leftMargin: 4
                spacing: 8
                Text {
                    text: "Set up Face\nRecognition"
                    textFormat: Text.PlainText
                    font: BrimletTheme.titleFont
                    color: BrimletTheme.textPrimary
                }
                Text {
                    text: "Follow the directions\nshown on the screen"
                    textFormat: Text.PlainText
                    font: BrimletTheme.buttonFont
                    color: BrimletTheme.textSecondary
                }
            }
            Item { Layout.fillWidth: true }
            UnlockGlyphView {
                objectName: "glyph"
                Layout.preferredWidth: 120
                Layout.preferredHeight: 120
            }
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 4 }
        StepButtonRow {
            onBack: root.flow.back()
            onSkip: root.flow.skipFaceUnlock()
            onNext: root.flow.advance()
        }
    }
}
