import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Audio
import Brimlet.SettingsWindow.Utilities

// The output volume, and the booster that is not available.
SettingsGroup {
    id: root

    readonly property var audio: AudioControlStore

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.topMargin: 11
        Layout.bottomMargin: 11
        spacing: 9
        RowLayout {
            Layout.fillWidth: true
            SymbolImage { name: "speaker.wave.2"; size: 12; color: SettingsMetrics.textPrimary }
            Text { text: "Output volume"; font: SettingsMetrics.rowFont; color: SettingsMetrics.textPrimary }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "volumePercent"
                text: BrightnessText.wholePercent(root.audio.volume) + "%"
                font.family: "monospace"
                font.pixelSize: 11
                font.weight: Font.Medium
                color: SettingsMetrics.textSecondary
            }
            SymbolButton {
                symbol: "arrow.clockwise"
                help: "Refresh output volume"
                onClicked: root.audio.refresh()
            }
        }
        Slider {
            objectName: "volumeSlider"
            Layout.fillWidth: true
            from: 0
            to: 1
            value: root.audio.volume
            enabled: root.audio.canSetVolume
            hoverEnabled: true
            ToolTip.visible: hovered && root.audio.message.length > 0
            ToolTip.delay: 600
            ToolTip.text: root.audio.message
            onMoved: root.audio.setVolume(value)
        }
        SmallText {
            visible: root.audio.message.length > 0
            font: SettingsMetrics.systemFont(10)
            text: root.audio.message
        }
    }
    SettingsGroupDivider {}
    SettingsRowContent {
        title: "Audio Booster"
        subtitle: "Output control is available. Brimlet does not amplify sound beyond an output's own maximum."
        Text {
            text: "Unavailable"
            font: SettingsMetrics.systemFont(11, Font.Medium)
            color: SettingsMetrics.textTertiary
        }
    }
}
