import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.FaceRecognition
import Brimlet.Onboarding

// The guided capture: the live preview in a circle inside the tick ring, the instruction line
// under it, and the close and skip buttons until the capture is done.
Rectangle {
    id: root

    required property OnboardingController flow
    property string panelStyle: "notch"

    // The notch body beneath is the panel colour; a filled panel would square its bottom corners.
    color: "transparent"

    OnboardingPanelModel {
        id: panelModel
        flow: root.flow
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "cameraCluster"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: OnboardingMetrics.enrollClusterTop(root.panelStyle)
            Layout.preferredWidth: 240
            Layout.preferredHeight: 240

            CameraPreviewView {
                objectName: "preview"
                anchors.centerIn: parent
                width: 185
                height: 185
                session: root.flow.camera ? root.flow.camera.session : null
                faces: []
                opacity: root.flow.capture.cameraPreviewVisible ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }
                // Round: a panel-coloured ring masks the square's corners (the ticks lie above it).
                Rectangle {
                    anchors.centerIn: parent
                    width: parent.width + 80
                    height: parent.height + 80
                    radius: width / 2
                    color: "transparent"
                    border.color: BrimletTheme.panel
                    border.width: 40
                }

                EnrollmentTooFarChevron {
                    objectName: "tooFar"
                    anchors.centerIn: parent
                    opacity: panelModel.showsTooFar ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                }
            }

            EnrollmentRingView {
                anchors.centerIn: parent
                flow: root.flow
            }

            AnimatedCheckmark {
                objectName: "checkmark"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 2
                width: 70
                height: 59
                color: BrimletTheme.accent
                lineWidth: 8
                visible: root.flow.capture.showCheckmark
            }
        }

        Item { Layout.fillHeight: true; Layout.minimumHeight: 8 }

        Text {
            objectName: "instruction"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 30
            horizontalAlignment: Text.AlignHCenter
            text: root.flow.capture.enrollmentInstruction
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            fontSizeMode: Text.Fit
            minimumPixelSize: Math.floor(BrimletTheme.instructionFont.pixelSize * 0.8)
            font: BrimletTheme.instructionFont
            color: "white"
            opacity: root.flow.capture.guideVisible ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: root.flow.capture.guideVisible ? 300 : 350; easing.type: Easing.InOutQuad } }
        }
    }

    EnrollmentCloseButton {
        objectName: "closeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 18
        visible: panelModel.showsEnrollClose
        onClicked: root.flow.back()
    }

    Item {
        objectName: "skipButton"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: 18
        width: skipLabel.implicitWidth + 20
        height: skipLabel.implicitHeight + 10
        visible: panelModel.showsEnrollSkip
        Accessible.role: Accessible.Button
        Accessible.name: "Skip"

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.12)
        }
        Text {
            id: skipLabel
            anchors.centerIn: parent
            text: "Skip"
            textFormat: Text.PlainText
            font.family: BrimletTheme.buttonFont.family
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: Qt.rgba(1, 1, 1, 0.85)
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.flow.skipFaceUnlock()
        }
    }
}
