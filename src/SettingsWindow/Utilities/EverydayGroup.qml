import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island
import Brimlet.SettingsWindow.Utilities

// Keep-awake and the focus timer with a choice of 25 or 50 minutes.
SettingsGroup {
    id: root

    required property UtilitiesPageModel pageModel
    readonly property var utilities: FocusAwakeStore

    SettingsRowContent {
        title: "Keep Awake"
        subtitle: "Keep the display and computer awake while this is on."
        icon: "cup.and.saucer.fill"
        iconGradient: BadgeGradients.amber
        BrimletToggle {
            objectName: "keepAwakeToggle"
            isOn: root.utilities.keepAwake
            onEdited: (value) => root.utilities.setKeepAwake(value)
        }
    }
    SettingsGroupDivider { hasLeadingIcon: true }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.margins: 14
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            SettingsBadgeIcon { icon: "timer"; gradient: BadgeGradients.orange }
            ColumnLayout {
                spacing: 3
                Text {
                    text: "Focus timer"
                    font: SettingsMetrics.rowFont
                    color: SettingsMetrics.textPrimary
                }
                Text {
                    objectName: "timerState"
                    text: root.utilities.isTimerRunning ? "Time remaining" : "Choose a focus session"
                    font: SettingsMetrics.systemFont(11)
                    color: SettingsMetrics.textTertiary
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "timerText"
                text: root.pageModel.focusTimerText(root.utilities.isTimerRunning, root.utilities.isTimerPaused,
                                                    root.utilities.timerText, root.pageModel.selectedMinutes)
                font.family: "monospace"
                font.pixelSize: 20
                font.weight: Font.Medium
                color: SettingsMetrics.textPrimary
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: [25, 50]
                delegate: AbstractButton {
                    id: length
                    required property int modelData
                    readonly property bool selected: root.pageModel.selectedMinutes === modelData
                    objectName: "minutes-" + modelData
                    enabled: !root.utilities.isTimerRunning
                    opacity: enabled ? 1 : 0.5
                    focusPolicy: Qt.NoFocus
                    leftPadding: 11
                    rightPadding: 11
                    topPadding: 6
                    bottomPadding: 6
                    onClicked: root.pageModel.selectedMinutes = modelData
                    contentItem: Text {
                        text: length.modelData + " min"
                        font: SettingsMetrics.systemFont(11, Font.Medium)
                        color: length.selected ? SettingsMetrics.textPrimary : SettingsMetrics.textSecondary
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: length.selected ? SettingsMetrics.selectedPillColor : SettingsMetrics.rowColor
                        border.width: 0.5
                        border.color: SettingsMetrics.rowBorder
                    }
                }
            }
            Item { Layout.fillWidth: true }
            AccentButton {
                objectName: "startStop"
                title: root.utilities.isTimerRunning ? "Stop" : "Start"
                onClicked: root.pageModel.startOrStopFocusTimer()
            }
        }
    }
}
