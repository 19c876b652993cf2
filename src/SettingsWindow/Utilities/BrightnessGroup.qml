import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Hardware
import Brimlet.SettingsWindow.Utilities

// Display brightness and keyboard backlight, each a slider with quick presets.
SettingsGroup {
    id: root

    readonly property var store: HardwareBrightnessStore

    SettingsRowContent {
        title: "Display Brightness"
        subtitle: root.store.displayBacklightAvailable ? BrightnessText.displaySubtitle(root.store.displayBrightness)
                                                       : BrightnessText.noDisplayBacklight()
        icon: "sun.max.fill"
        iconGradient: BadgeGradients.yellow
        RowLayout {
            spacing: 8
            enabled: root.store.displayBacklightAvailable
            opacity: enabled ? 1 : 0.4
            Slider {
                objectName: "displaySlider"
                implicitWidth: 130
                from: 0
                to: 1
                value: root.store.displayBacklightAvailable ? root.store.displayBrightness : 0
                onMoved: root.store.setDisplayBrightness(value)
            }
            BorderedButton { title: "50%"; onClicked: root.store.setDisplayBrightness(0.5) }
            BorderedButton { title: "100%"; onClicked: root.store.setDisplayBrightness(1.0) }
        }
    }
    SettingsGroupDivider { hasLeadingIcon: true }
    SettingsRowContent {
        title: "Keyboard Backlight"
        subtitle: root.store.keyboardBacklightAvailable ? BrightnessText.keyboardSubtitle(root.store.keyboardBrightness)
                                                        : BrightnessText.noKeyboardBacklight()
        icon: "keyboard.fill"
        iconGradient: BadgeGradients.amber
        RowLayout {
            objectName: "keyboardControls"
            spacing: 8
            enabled: root.store.keyboardBacklightAvailable
            opacity: enabled ? 1 : 0.4
            Slider {
                objectName: "keyboardSlider"
                implicitWidth: 130
                from: 0
                to: 1
                value: root.store.keyboardBacklightAvailable ? root.store.keyboardBrightness : 0
                onMoved: root.store.setKeyboardBrightness(value)
            }
            BorderedButton {
                objectName: "keyboardButton"
                title: BrightnessText.keyboardButtonTitle(root.store.keyboardBrightness)
                onClicked: root.store.setKeyboardBrightness(
                    BrightnessText.keyboardButtonLevel(root.store.keyboardBrightness, root.store.lastNonZeroKeyboardLevel))
            }
        }
    }
}
