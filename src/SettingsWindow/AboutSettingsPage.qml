import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// The brand, the version, software updates, the maker's site, the notices and the complete
// uninstall. Five quick taps on the brand mark reveal the face lab tab.
ColumnLayout {
    id: root

    required property SettingsEnvironment environment
    readonly property var updater: root.environment.updater

    // Compact enough that the page at rest ends above the floating tab bar: the uninstall row is
    // never under it.
    spacing: 8

    AboutSettingsModel {
        id: pageModel
        environment: root.environment
    }

    // The brand, centred over the full width.
    Item {
        Layout.fillWidth: true
        implicitHeight: brandColumn.implicitHeight

        Column {
            id: brandColumn
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 2

            BrimletBrandMark {
                objectName: "brandMark"
                anchors.horizontalCenter: parent.horizontalCenter
                size: 56
                TapHandler {
                    onTapped: pageModel.handleIconTap()
                }
            }
            Item {
                width: 1
                height: 4
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Brimlet"
                textFormat: Text.PlainText
                font: SettingsMetrics.systemFont(22, Font.DemiBold)
                color: SettingsMetrics.textPrimary
            }
            Text {
                objectName: "versionLine"
                anchors.horizontalCenter: parent.horizontalCenter
                text: pageModel.versionString
                textFormat: Text.PlainText
                font: SettingsMetrics.systemFont(12)
                color: SettingsMetrics.textSecondary
            }
        }
    }

    SettingsGroup {
        SettingsActionRowContent {
            objectName: "updatesRow"
            title: "Software updates"
            icon: "arrow.triangle.2.circlepath.circle.fill"
            iconGradient: BadgeGradients.blue
            buttonTitle: root.updater.canCheckForUpdates ? "Check" : "Not configured"
            isEnabled: root.updater.canCheckForUpdates
            onClicked: root.updater.checkForUpdates()
        }
        SettingsGroupDivider { hasLeadingIcon: true }
        SettingsRowContent {
            objectName: "automaticUpdatesRow"
            title: "Automatically check for updates"
            icon: "gearshape.2.fill"
            iconGradient: BadgeGradients.slate
            enabled: root.updater.canCheckForUpdates
            opacity: enabled ? 1 : 0.4
            BrimletToggle {
                isOn: root.updater.automaticallyChecksForUpdates
                onEdited: (value) => root.updater.automaticallyChecksForUpdates = value
            }
        }
        SettingsCaption {
            objectName: "updatesCaption"
            visible: !root.updater.canCheckForUpdates
            text: pageModel.updatesNote
            leftPadding: 14
            rightPadding: 14
            bottomPadding: 10
        }
        SettingsGroupDivider { hasLeadingIcon: true }
        SettingsActionRowContent {
            title: "Fenwold website"
            icon: "safari.fill"
            iconGradient: BadgeGradients.cyan
            buttonTitle: "Open"
            onClicked: pageModel.openWebsite()
        }
        SettingsGroupDivider { hasLeadingIcon: true }
        SettingsActionRowContent {
            title: "License and attributions"
            icon: "doc.text.fill"
            iconGradient: BadgeGradients.amber
            buttonTitle: "Open"
            onClicked: pageModel.openNotices()
        }
    }

    SettingsSectionTitle { text: "Uninstall Brimlet" }
    SettingsCaption {
        leftPadding: 12
        rightPadding: 12
        text: "Permanently delete Brimlet from this computer, including all face recognition profiles, encrypted passwords, auto-launch setup, and preferences."
    }
    SettingsGroup {
        SettingsActionRowContent {
            objectName: "uninstallRow"
            title: "Uninstall Brimlet"
            subtitle: "Completely removes the app and all associated data."
            icon: "trash.fill"
            iconGradient: BadgeGradients.red
            buttonTitle: "Uninstall…"
            isDestructive: true
            onClicked: root.environment.promptAndUninstall()
        }
    }
}
