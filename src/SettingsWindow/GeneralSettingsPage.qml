import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Settings

// Whether and how face unlock runs: launch at login, the tray icon, the master switch and its
// triggers, the notch display, the live status, retries, detection time and the unlock animation.
LockedStateStack {
    id: root

    required property SettingsEnvironment environment
    readonly property var coordinator: root.environment.faceUnlockCoordinator
    readonly property var poc: root.environment.unlockController

    pageModel: GeneralSettingsModel {
        id: pageModel
        environment: root.environment
        settings: BrimletSettings
    }

    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive)
                pageModel.applicationActivated();
        }
    }

    SettingsGroup {
        objectName: "mainGroup"
        SettingsRowContent {
            title: "Launch at login"
            icon: "arrow.turn.right.up"
            iconGradient: BadgeGradients.blue
            BrimletToggle {
                objectName: "launchAtLoginToggle"
                isOn: pageModel.launchAtLoginEnabled
                onEdited: (value) => pageModel.setLaunchAtLoginEnabled(value)
            }
        }
        SettingsGroupDivider { hasLeadingIcon: true }
        SettingsRowContent {
            title: "Show in system tray"
            icon: "menubar.dock.rectangle"
            iconGradient: BadgeGradients.slate
            BrimletToggle {
                isOn: BrimletSettings.showsInTray
                onEdited: (value) => BrimletSettings.showsInTray = value
            }
        }
        SettingsGroupDivider { hasLeadingIcon: true }
        SettingsRowContent {
            title: "Enable Face Unlock"
            icon: "faceid"
            iconGradient: BadgeGradients.blue
            BrimletToggle {
                objectName: "faceUnlockToggle"
                isOn: root.coordinator.isEnabled
                onEdited: (value) => root.coordinator.isEnabled = value
            }
        }
        SettingsGroupDivider { hasLeadingIcon: true }
        UnlockTriggerPicker {
            objectName: "triggerPicker"
            selection: BrimletSettings.unlockTriggers
            isEnabled: root.coordinator.isEnabled
            onSelectionEdited: (selection) => BrimletSettings.unlockTriggers = selection
        }
        SettingsGroupDivider { hasLeadingIcon: true }
        SettingsRowContent {
            title: "Display on"
            icon: "display"
            iconGradient: BadgeGradients.purple
            SettingsMenuPickerPill {
                objectName: "displayPill"
                label: pageModel.displayLabel
                choices: pageModel.displayChoices
                onChosen: (choiceId, title) => pageModel.chooseDisplay(choiceId, title)
                MenuItem {
                    text: "Main display"
                    onTriggered: pageModel.chooseMainDisplay()
                }
            }
        }
    }

    SettingsCaption {
        objectName: "launchAtLoginError"
        visible: pageModel.launchAtLoginError.length > 0
        text: pageModel.launchAtLoginError
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SettingsSectionTitle { text: "Face Unlock Status" }
        SettingsGroup {
            SettingsRowContent {
                objectName: "statusRow"
                title: root.coordinator.statusMessage
                subtitle: pageModel.statusSubtitle
                icon: "person.crop.circle.badge.checkmark"
                iconGradient: BadgeGradients.emerald
                SymbolImage {
                    objectName: "statusSymbol"
                    name: pageModel.statusSymbol
                    size: 14
                    color: pageModel.hasCameraError ? "orange" : SettingsMetrics.textSecondary
                }
            }
            SettingsGroupDivider {
                hasLeadingIcon: true
                visible: pageModel.hasCameraError
            }
            SettingsCaption {
                objectName: "cameraError"
                visible: pageModel.hasCameraError
                text: root.coordinator.camera.errorMessage
                leftPadding: 14
                rightPadding: 14
                topPadding: 8
                bottomPadding: 8
            }
            SettingsGroupDivider {
                hasLeadingIcon: true
                visible: root.poc.sessionError.length > 0
            }
            SettingsCaption {
                objectName: "controllerSessionError"
                visible: root.poc.sessionError.length > 0
                text: root.poc.sessionError
                leftPadding: 14
                rightPadding: 14
                topPadding: 8
                bottomPadding: 8
            }
        }
    }

    ColumnLayout {
        objectName: "inputDeviceAccessNotice"
        visible: pageModel.showsInputDeviceAccessNotice
        Layout.fillWidth: true
        spacing: 6
        SettingsCaption {
            text: "“On space” reads the keyboards directly to see the space key on the lock screen, which needs permission to read keyboard input (the keyboard devices in /dev/input). This is a different permission from the one Brimlet types your password with. Add your account to the “input” group, log out and back in, then reopen Brimlet."
        }
        AbstractButton {
            objectName: "checkAccessButton"
            focusPolicy: Qt.NoFocus
            contentItem: Text {
                text: "Check keyboard access again"
                textFormat: Text.PlainText
                font: SettingsMetrics.systemFont(12)
                color: BrimletTheme.accent
            }
            background: Item {}
            onClicked: pageModel.checkInputDeviceAccessAgain()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SettingsSectionTitle { text: "Behaviour" }
        SettingsGroup {
            SettingsRowContent {
                title: "Retry on notch hover"
                icon: "cursorarrow.rays"
                iconGradient: BadgeGradients.amber
                BrimletToggle {
                    isOn: BrimletSettings.retryOnHover
                    onEdited: (value) => BrimletSettings.retryOnHover = value
                }
            }
            SettingsGroupDivider { hasLeadingIcon: true }
            SettingsRowContent {
                title: "Auto retry once after failure"
                icon: "arrow.clockwise"
                iconGradient: BadgeGradients.teal
                BrimletToggle {
                    isOn: BrimletSettings.autoRetryOnce
                    onEdited: (value) => BrimletSettings.autoRetryOnce = value
                }
            }
            SettingsGroupDivider { hasLeadingIcon: true }
            SettingsRowContent {
                title: "Haptic feedback"
                icon: "waveform"
                iconGradient: BadgeGradients.pink
                BrimletToggle {
                    isOn: BrimletSettings.hapticFeedbackEnabled
                    onEdited: (value) => BrimletSettings.hapticFeedbackEnabled = value
                }
            }
            SettingsGroupDivider { hasLeadingIcon: true }
            SettingsSteppedSliderRowContent {
                objectName: "detectionSlider"
                title: "Face detection duration"
                valueLabel: pageModel.detectionLabel
                icon: "timer"
                iconGradient: BadgeGradients.indigo
                stopCount: 8
                index: pageModel.detectionIndex
                onIndexEdited: (index) => pageModel.setDetectionIndex(index)
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SettingsSectionTitle { text: "Animation" }
        SettingsGroup {
            SettingsRowContent {
                title: "Show animation"
                icon: "sparkles"
                iconGradient: BadgeGradients.purple
                BrimletToggle {
                    isOn: BrimletSettings.showUnlockAnimation
                    onEdited: (value) => BrimletSettings.showUnlockAnimation = value
                }
            }
            SettingsGroupDivider { hasLeadingIcon: true }
            UnlockAnimationPicker {
                objectName: "animationPicker"
                selection: BrimletSettings.unlockAnimationStyle
                isEnabled: BrimletSettings.showUnlockAnimation
                onSelectionEdited: (selection) => BrimletSettings.unlockAnimationStyle = selection
            }
        }
    }
}
