import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island
import Brimlet.Settings
import Brimlet.Utilities.Hardware
import Brimlet.Utilities.Salah
import Brimlet.Utilities.Weather
import Brimlet.SettingsWindow.Utilities

// What the notch shows while the island is not expanded: the resting island and its indicators,
// the running light and the weather rim.
SettingsGroup {
    id: root

    required property UtilitiesPageModel pageModel
    readonly property var glow: root.pageModel.glow

    KeyedRows {
        keys: root.pageModel.restingIslandRows(RestingIslandPreferences.showRestingIsland,
                                               root.pageModel.restingIslandShowsAtRest(BrimletSettings.notchWeatherEnabled))
        rows: ({
            noCameraHousing: noCameraHousing, showRestingIsland: showRestingIsland, battery: battery, clock: clock, salahNotch: salahNotch,
            salahQaza: salahQaza, notificationLight: notificationLight, continuousGlow: continuousGlow,
            notchWeather: notchWeather
        })
    }

    Component {
        id: noCameraHousing
        SettingsRowContent {
            objectName: "noCameraHousingRow"
            title: "Compressed Island at Rest"
            subtitle: root.pageModel.noCameraHousingNote
            icon: "rectangle.topthird.inset.filled"
            iconGradient: BadgeGradients.blue
        }
    }
    Component {
        id: showRestingIsland
        SettingsRowContent {
            title: "Show Compressed Island at Rest"
            subtitle: "Display battery, clock, and prayer status beside the notch when idle. When disabled, the island only appears during active events (calls, music, timers, face unlock) without covering your screen."
            icon: "rectangle.topthird.inset.filled"
            iconGradient: BadgeGradients.blue
            BrimletToggle {
                isOn: RestingIslandPreferences.showRestingIsland
                onEdited: (value) => RestingIslandPreferences.showRestingIsland = value
            }
        }
    }
    Component {
        id: battery
        SettingsRowContent {
            title: "Battery Percentage"
            subtitle: "Show the current battery level and charging indicator on the left."
            icon: "battery.100.bolt"
            iconGradient: BadgeGradients.green
            BrimletToggle {
                isOn: RestingIslandPreferences.showBatteryInRestingIsland
                onEdited: (value) => RestingIslandPreferences.showBatteryInRestingIsland = value
            }
        }
    }
    Component {
        id: clock
        SettingsRowContent {
            title: "Time / Clock"
            subtitle: "Show current time on the right side of the notch."
            icon: "clock.fill"
            iconGradient: BadgeGradients.blue
            BrimletToggle {
                isOn: RestingIslandPreferences.showTimeInRestingIsland
                onEdited: (value) => RestingIslandPreferences.showTimeInRestingIsland = value
            }
        }
    }
    Component {
        id: salahNotch
        SettingsRowContent {
            title: "Current Salah Prayer"
            subtitle: "Show current active prayer name beside time (e.g. Asr)."
            icon: "moon.stars.fill"
            iconGradient: BadgeGradients.purple
            BrimletToggle {
                isOn: SalahReminderStore.notchDisplayEnabled
                onEdited: (value) => SalahReminderStore.notchDisplayEnabled = value
            }
        }
    }
    Component {
        id: salahQaza
        SettingsRowContent {
            title: "Salah Qaza Warning (15 min before)"
            subtitle: "Alerts 15 minutes before prayer time ends and marks as approaching Qaza."
            icon: "bell.badge.fill"
            iconGradient: BadgeGradients.orange
            BrimletToggle {
                isOn: SalahReminderStore.qazaReminderEnabled
                onEdited: (value) => SalahReminderStore.qazaReminderEnabled = value
            }
        }
    }
    Component {
        id: notificationLight
        SettingsRowContent {
            title: "Notification Border Light"
            subtitle: "Streaks a continuous running neon glow along the real island's left, bottom, and right rim for 5 seconds when notifications arrive."
            icon: "sparkles"
            iconGradient: BadgeGradients.pink
            RowLayout {
                spacing: 8
                Rectangle {
                    objectName: "runningBadge"
                    visible: root.glow !== null && root.glow.isGlowActive
                    implicitWidth: badgeRow.implicitWidth + 12
                    implicitHeight: badgeRow.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(0.2, 0.78, 0.35, 0.15)
                    RowLayout {
                        id: badgeRow
                        anchors.centerIn: parent
                        spacing: 4
                        Rectangle { implicitWidth: 6; implicitHeight: 6; radius: 3; color: "#34c759" }
                        Text {
                            text: "RUNNING"
                            font: SettingsMetrics.systemFont(10, Font.Bold)
                            color: "#34c759"
                        }
                    }
                }
                BorderedButton {
                    objectName: "testRunningLight"
                    title: "Test Running Light (5s)"
                    onClicked: root.pageModel.testRunningLight()
                }
            }
        }
    }
    Component {
        id: continuousGlow
        SettingsRowContent {
            title: "Always-On Running Island Glow"
            subtitle: "Keep an ambient iridescent neon beam running continuously along the real island's left, bottom, and right rim at all times."
            icon: "sparkle"
            iconGradient: BadgeGradients.purple
            BrimletToggle {
                isOn: root.glow !== null && root.glow.isContinuousGlow
                onEdited: (value) => { if (root.glow) root.glow.setContinuousGlow(value) }
            }
        }
    }
    Component {
        id: notchWeather
        SettingsRowContent {
            title: "Weather around the notch"
            subtitle: root.pageModel.notchWeatherSubtitle(BrimletSettings.notchWeatherEnabled, NotchWeatherStore.statusLine)
            icon: "cloud.sun.fill"
            iconGradient: BadgeGradients.cyan
            BrimletToggle {
                isOn: BrimletSettings.notchWeatherEnabled
                onEdited: (value) => BrimletSettings.notchWeatherEnabled = value
            }
        }
    }
}
