import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.SettingsWindow.Utilities

// The AI applications found on this computer, then the usage estimation settings.
ColumnLayout {
    id: root

    Layout.fillWidth: true
    spacing: 12

    AIUsageGroupModel { id: ai }

    SettingsGroup {
        objectName: "aiAppsCard"
        Repeater {
            model: ai.apps
            delegate: ColumnLayout {
                id: app
                required property string appId
                required property string name
                required property string subtitle
                required property string iconName
                required property var iconGradient
                required property bool isRunning
                required property string buttonTitle
                required property bool canOpen
                required property bool dividerAfter
                objectName: "aiApp-" + app.appId
                Layout.fillWidth: true
                spacing: 0
                SettingsRowContent {
                    title: app.name
                    subtitle: app.subtitle
                    icon: app.iconName
                    iconGradient: app.iconGradient
                    RowLayout {
                        spacing: 8
                        Rectangle {
                            visible: app.isRunning
                            implicitWidth: activeRow.implicitWidth + 14
                            implicitHeight: activeRow.implicitHeight + 6
                            radius: height / 2
                            color: Qt.rgba(0.2, 0.78, 0.35, 0.12)
                            RowLayout {
                                id: activeRow
                                anchors.centerIn: parent
                                spacing: 4
                                Rectangle { implicitWidth: 5; implicitHeight: 5; radius: 2.5; color: "#34c759" }
                                Text {
                                    text: "Active"
                                    font: SettingsMetrics.systemFont(11, Font.DemiBold)
                                    color: "#34c759"
                                }
                            }
                        }
                        BorderedButton {
                            objectName: "openApp"
                            visible: app.canOpen
                            title: app.buttonTitle
                            onClicked: ai.openApp(app.appId)
                        }
                    }
                }
                SettingsGroupDivider {
                    visible: app.dividerAfter
                    hasLeadingIcon: true
                }
            }
        }
    }

    SettingsGroup {
        objectName: "aiSettingsCard"
        SettingsRowContent {
            title: "Automatic Usage Detection"
            subtitle: "Silently tallies token consumption from active Antigravity IDE and ChatGPT sessions in the background without manual logging."
            icon: "waveform.path.ecg"
            iconGradient: BadgeGradients.emerald
            BrimletToggle {
                isOn: ai.autoDetect
                onEdited: (value) => ai.autoDetect = value
            }
        }
        SettingsGroupDivider { hasLeadingIcon: true }
        SettingsRowContent {
            title: "Telemetry Status"
            subtitle: ai.telemetrySubtitle
            icon: "sparkle.magnifyingglass"
            iconGradient: BadgeGradients.cyan
            BorderedButton { title: "Sync Now"; onClicked: ai.syncNow() }
        }
        SettingsGroupDivider { hasLeadingIcon: true }
        SettingsRowContent {
            title: "Monthly Budget ($)"
            subtitle: ai.budgetSubtitle
            icon: "dollarsign.circle.fill"
            iconGradient: BadgeGradients.green
            RowLayout {
                spacing: 6
                Repeater {
                    model: [10, 25, 50, 100]
                    BorderedButton {
                        required property int modelData
                        title: "$" + modelData
                        onClicked: ai.setBudget(modelData)
                    }
                }
            }
        }
        SettingsGroupDivider { hasLeadingIcon: true }
        SettingsRowContent {
            title: "Active Pricing Model"
            subtitle: ai.pricingSubtitle
            icon: "brain.head.profile"
            iconGradient: BadgeGradients.purple
            SettingsMenuPickerPill {
                objectName: "pricingPicker"
                implicitWidth: 160
                label: ai.activePresetName
                Repeater {
                    model: ai.models
                    MenuItem {
                        required property var modelData
                        text: modelData.name
                        onTriggered: ai.selectedModelId = modelData.id
                    }
                }
            }
        }
        SettingsGroupDivider { hasLeadingIcon: true }
        SettingsRowContent {
            title: "Reset Usage Data"
            subtitle: "Clear recorded token logs from this computer."
            icon: "trash.fill"
            iconGradient: BadgeGradients.red
            RowLayout {
                spacing: 8
                BorderedButton { title: "Clear Today"; onClicked: ai.clearToday() }
                BorderedButton { title: "Reset All"; onClicked: ai.resetAll() }
            }
        }
    }
}
