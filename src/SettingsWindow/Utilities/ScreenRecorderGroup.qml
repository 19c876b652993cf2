import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Recorder
import Brimlet.SettingsWindow.Utilities

// Start or stop a display recording.
SettingsGroup {
    id: root

    required property UtilitiesPageModel pageModel
    readonly property var recorder: ScreenRecorderStore

    SettingsRowContent {
        title: root.recorder.isRecording ? "Recording screen" : "Record the display"
        subtitle: root.recorder.message
        AccentButton {
            objectName: "recordButton"
            title: root.recorder.isRecording ? "Stop" : "Start Recording"
            enabled: !root.recorder.isTransitioning
            tint: root.recorder.isRecording ? "#ff3b30" : BrimletTheme.accent
            onClicked: root.pageModel.pressRecordButton(root.recorder)
        }
    }
    SettingsGroupDivider {}
    SmallText {
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        font: SettingsMetrics.systemFont(10)
        text: "The X display is recorded without a permission prompt. This records display video without audio."
    }
}
