import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Hardware

// The battery readouts as the system monitor holds them.
SettingsGroup {
    id: root

    readonly property SystemMonitorPanelModel texts: SystemMonitorPanelModel { monitor: SystemMonitorStore }

    SettingsRowContent {
        title: "Power source"
        subtitle: "Current source reported by the system."
        icon: "powerplug.fill"
        iconGradient: BadgeGradients.green
        ReadoutText { text: root.texts.batteryPowerSource }
    }
    SettingsGroupDivider { hasLeadingIcon: true }
    SettingsRowContent {
        title: "Battery health"
        subtitle: "The system's health estimate for the internal battery."
        icon: "heart.fill"
        iconGradient: BadgeGradients.red
        ReadoutText { text: root.texts.batteryHealth }
    }
    SettingsGroupDivider { hasLeadingIcon: true }
    SettingsRowContent {
        title: "Full charge capacity"
        subtitle: "Compared with the battery\u2019s design capacity."
        icon: "bolt.badge.checkmark.fill"
        iconGradient: BadgeGradients.amber
        ReadoutText { text: root.texts.batteryCapacityHealth }
    }
    SettingsGroupDivider { hasLeadingIcon: true }
    SettingsRowContent {
        title: root.texts.batteryTimeTitle
        subtitle: "The system's estimate; may be unavailable while recalculating."
        icon: "clock.badge.fill"
        iconGradient: BadgeGradients.blue
        ReadoutText { text: root.texts.batteryTimeRemaining }
    }
}
