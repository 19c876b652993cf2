import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// Every control of the settings kit with sample values, laid out in two columns.
Item {
    id: root

    implicitWidth: 1180
    implicitHeight: grid.implicitHeight + 40

    GridLayout {
        id: grid
        x: 20
        y: 20
        width: root.width - 40
        columns: 2
        columnSpacing: 20
        rowSpacing: 12

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 560
            spacing: 8

            SettingsSectionTitle { text: "Rows and groups" }
            SettingsGroup {
                SettingsRowContent {
                    title: "Face unlock"
                    subtitle: "Unlock this Mac when it sees an enrolled face"
                    icon: "faceid"
                    info: "Face unlock is a convenience and is less secure than the system's own biometric unlock."
                    BrimletToggle { isOn: true }
                }
                SettingsGroupDivider { hasLeadingIcon: true }
                SettingsRowContent {
                    title: "Show in menu bar"
                    icon: "menubar.dock.rectangle"
                    iconGradient: BadgeGradients.slate
                    BrimletToggle { isOn: false }
                }
                SettingsGroupDivider { hasLeadingIcon: true }
                SettingsActionRowContent {
                    title: "Reset everything"
                    subtitle: "Removes faces and the stored password"
                    icon: "trash.fill"
                    iconGradient: BadgeGradients.red
                    buttonTitle: "Reset"
                    isDestructive: true
                }
                SettingsGroupDivider { }
                SettingsActionRowContent {
                    title: "Disabled action"
                    buttonTitle: "Open"
                    isEnabled: false
                }
            }
            SettingsCaption { text: "A caption wraps onto as many lines as it needs, below a group of settings rows." }

            SettingsSectionTitle { text: "Sliders and menus" }
            SettingsGroup {
                SettingsSteppedSliderRowContent {
                    title: "Auto-lock"
                    valueLabel: "30 days"
                    icon: "lock.rotation"
                    iconGradient: BadgeGradients.orange
                    stopCount: 5
                    index: 3
                }
                SettingsGroupDivider { }
                SettingsOptionSliderRowContent {
                    title: "Match threshold"
                    stepLabels: ["Lenient", "Balanced", "Strict"]
                    stopCount: 7
                    index: 2
                }
                SettingsGroupDivider { }
                SettingsRowContent {
                    title: "Camera"
                    icon: "camera.fill"
                    iconGradient: BadgeGradients.teal
                    SettingsMenuPickerPill {
                        label: "FaceTime HD Camera"
                        MenuItem { text: "Automatic" }
                    }
                }
            }

            SettingsSectionTitle { text: "Buttons" }
            RowLayout {
                spacing: 10
                SettingsPrimaryButton { title: "Add Face" }
                SettingsPrimaryButton { title: "Compact"; compact: true }
                SettingsPrimaryButton { title: "Disabled"; isEnabled: false }
                SettingsActionButton { title: "Action" }
                SettingsActionButton { title: "Delete"; isDestructive: true }
                HoldToConfirmButton { title: "Hold to Remove"; holdDuration: 3 }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 560
            spacing: 8

            SettingsSectionTitle { text: "Pickers" }
            SettingsGroup {
                UnlockAnimationPicker { selection: "original" }
                SettingsGroupDivider { }
                LivenessModePicker { selection: "heavy" }
                SettingsGroupDivider { }
                UnlockTriggerPicker { selection: ["onWake", "onSpace"] }
                SettingsGroupDivider { }
                UnlockTriggerPicker { selection: ["onLock"]; isEnabled: false }
            }

            SettingsSectionTitle { text: "Badges" }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: [
                        ["bell.badge.fill", BadgeGradients.blue], ["sparkles", BadgeGradients.purple],
                        ["heart.fill", BadgeGradients.pink], ["flame.fill", BadgeGradients.red],
                        ["sun.max.fill", BadgeGradients.orange], ["bolt.fill", BadgeGradients.amber],
                        ["star.fill", BadgeGradients.yellow], ["leaf.fill", BadgeGradients.green],
                        ["checkmark.circle.fill", BadgeGradients.emerald], ["fanblades.fill", BadgeGradients.teal],
                        ["wifi", BadgeGradients.cyan], ["moon.stars.fill", BadgeGradients.indigo],
                        ["gearshape.fill", BadgeGradients.slate], ["no.such.symbol", []]
                    ]
                    SettingsBadgeIcon {
                        required property var modelData
                        icon: modelData[0]
                        gradient: modelData[1]
                    }
                }
            }

            SettingsSectionTitle { text: "Empty state" }
            SettingsGroup {
                SettingsEmptyStateView {
                    icon: "person.crop.circle.fill"
                    message: "No faces enrolled yet"
                    buttonTitle: "Add Face"
                    caption: "Faces are stored encrypted on this Mac."
                }
            }
        }
    }
}
