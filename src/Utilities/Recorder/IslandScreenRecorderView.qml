import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Recorder

// The "screen-recorder" section: one row with the store's state and the start or stop button.
SettingsGroup {
    id: root

    property ScreenRecorderStore recorder: ScreenRecorderStore
    readonly property RecorderPanelModel model: panelModel

    implicitWidth: 420

    RecorderPanelModel {
        id: panelModel
        recorder: root.recorder
    }

    SettingsRowContent {
        objectName: "recorderRow"
        Layout.fillWidth: true
        title: panelModel.title
        subtitle: root.recorder ? root.recorder.message : ""

        Button {
            id: recordButton
            objectName: "recordButton"
            text: panelModel.buttonTitle
            enabled: panelModel.canPress
            font.pixelSize: 12
            font.weight: Font.DemiBold
            onClicked: panelModel.press()
            background: Rectangle {
                implicitWidth: 64
                implicitHeight: 26
                radius: 6
                color: panelModel.isRecording ? SettingsMetrics.systemRed : BrimletTheme.accent
                opacity: !recordButton.enabled ? 0.5 : recordButton.down ? 0.8 : 1
            }
            contentItem: Text {
                text: recordButton.text
                font: recordButton.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
