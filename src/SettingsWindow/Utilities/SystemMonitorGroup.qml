import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Hardware
import Brimlet.SettingsWindow.Utilities

// Four metric cards in two columns: processor, memory, storage and battery.
GridLayout {
    id: root

    readonly property SystemMonitorPanelModel texts: SystemMonitorPanelModel { monitor: SystemMonitorStore }

    Layout.fillWidth: true
    columns: 2
    rowSpacing: 10
    columnSpacing: 10

    SystemMetricCard {
        Layout.fillWidth: true
        Layout.preferredWidth: 10
        title: "CPU"
        icon: "cpu"
        value: TelemetryRows.percentText(SystemMonitorStore.cpuPercent)
        detail: "Current usage"
        history: SystemMonitorStore.cpuHistory
        color: BrimletTheme.accent
    }
    SystemMetricCard {
        Layout.fillWidth: true
        Layout.preferredWidth: 10
        title: "Memory"
        icon: "memorychip"
        value: TelemetryRows.percentText(SystemMonitorStore.memoryPercent)
        detail: root.texts.memoryDetail
        history: SystemMonitorStore.memoryHistory
        color: "#32ade6"
    }
    SystemMetricCard {
        Layout.fillWidth: true
        Layout.preferredWidth: 10
        title: "Storage"
        icon: "internaldrive"
        value: TelemetryRows.percentText(SystemMonitorStore.diskPercent)
        detail: root.texts.diskDetail
        color: "#ff9500"
    }
    SystemMetricCard {
        Layout.fillWidth: true
        Layout.preferredWidth: 10
        title: "Battery"
        icon: "battery.100"
        value: TelemetryRows.percentText(SystemMonitorStore.batteryPercent)
        detail: root.texts.batteryDetail
        color: "#34c759"
    }
}
