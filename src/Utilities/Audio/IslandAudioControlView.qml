import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Audio

// The "audio-control" section: the output volume as a percentage and a slider.
SettingsGroup {
    id: root

    property AudioControlStore audio: AudioControlStore
    readonly property AudioPanelModel model: panelModel

    implicitWidth: 420

    AudioPanelModel {
        id: panelModel
        audio: root.audio
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.topMargin: 12
        SymbolImage { name: "speaker.wave.2"; size: 13; color: SettingsMetrics.textPrimary }
        Text {
            text: "Output volume"
            font.family: SettingsMetrics.interfaceFontFamily
            font.pixelSize: 13
            color: SettingsMetrics.textPrimary
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "volumeText"
            text: panelModel.volumeText
            font.family: SettingsMetrics.interfaceFontFamily
            font.pixelSize: 13
            color: SettingsMetrics.textPrimary
        }
    }

    Slider {
        id: slider
        objectName: "volumeSlider"
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.bottomMargin: 8
        from: 0
        to: 1
        value: root.audio ? root.audio.volume : 0
        enabled: root.audio ? root.audio.canSetVolume : false
        hoverEnabled: true
        ToolTip.visible: hovered && ToolTip.text.length > 0
        ToolTip.text: root.audio ? root.audio.message : ""
        onMoved: {
            root.audio.setVolume(value)
            // Dragging replaced the binding; the store's level is what the slider shows.
            value = Qt.binding(() => root.audio ? root.audio.volume : 0)
        }
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.15)
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: BrimletTheme.accent
                opacity: slider.enabled ? 1 : 0.4
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            implicitWidth: 16
            implicitHeight: 16
            radius: 8
            color: slider.enabled ? "white" : Qt.rgba(1, 1, 1, 0.5)
        }
    }

    Text {
        objectName: "message"
        Layout.fillWidth: true
        Layout.margins: 10
        text: root.audio ? root.audio.message : ""
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.family: SettingsMetrics.interfaceFontFamily
        font.pixelSize: 10
        color: SettingsMetrics.textTertiary
    }

    SettingsGroupDivider { hasLeadingIcon: false }

    // The booster is unavailable, shown as the settings page shows it.
    RowLayout {
        objectName: "boosterRow"
        Layout.fillWidth: true
        Layout.margins: 10
        Text {
            Layout.fillWidth: true
            text: "Audio Booster"
            font.family: SettingsMetrics.interfaceFontFamily
            font.pixelSize: 11
            color: SettingsMetrics.textSecondary
        }
        Text {
            objectName: "boosterState"
            text: "Unavailable"
            font.family: SettingsMetrics.interfaceFontFamily
            font.pixelSize: 11
            font.weight: Font.Medium
            color: SettingsMetrics.textTertiary
        }
    }
}
