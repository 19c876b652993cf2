import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Hardware

// The "system-monitor" section: processor, memory, storage and battery cards in two columns.
Item {
    id: root

    property SystemMonitorStore monitor: SystemMonitorStore
    readonly property SystemMonitorPanelModel model: panelModel

    implicitWidth: 420
    implicitHeight: grid.implicitHeight

    SystemMonitorPanelModel {
        id: panelModel
        monitor: root.monitor
    }

    GridLayout {
        id: grid
        width: root.width
        columns: 2
        columnSpacing: 8
        rowSpacing: 9

        SystemMetricCard {
            objectName: "cpuCard"
            Layout.minimumWidth: 10
            title: "CPU"
            icon: "cpu"
            value: panelModel.cpuValue
            detail: "Current usage"
            history: root.monitor ? root.monitor.cpuHistory : []
            color: BrimletTheme.accent
        }
        SystemMetricCard {
            objectName: "memoryCard"
            Layout.minimumWidth: 10
            title: "Memory"
            icon: "memorychip"
            value: panelModel.memoryValue
            detail: panelModel.memoryDetail
            history: root.monitor ? root.monitor.memoryHistory : []
            color: HardwarePalette.cyan
        }
        SystemMetricCard {
            objectName: "storageCard"
            Layout.minimumWidth: 10
            title: "Storage"
            icon: "internaldrive"
            value: panelModel.diskValue
            detail: panelModel.diskDetail
            history: []
            color: HardwarePalette.orange
        }
        SystemMetricCard {
            objectName: "batteryCard"
            Layout.minimumWidth: 10
            title: "Battery"
            icon: panelModel.batterySymbol
            value: panelModel.batteryValue
            detail: panelModel.batteryDetail
            history: []
            color: panelModel.batteryAvailable ? HardwarePalette.green : SettingsMetrics.textTertiary
        }
    }
}
