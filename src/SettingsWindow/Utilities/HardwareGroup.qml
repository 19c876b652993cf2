import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Hardware
import Brimlet.SettingsWindow.Utilities

// Three cards: what the machine is, how it is cooled, and its temperatures and power.
ColumnLayout {
    id: root

    readonly property var profile: SystemMonitorStore.hardwareProfile
    readonly property SystemMonitorPanelModel texts: SystemMonitorPanelModel { monitor: SystemMonitorStore }
    readonly property HardwareGroupModel hardware: HardwareGroupModel {}

    Layout.fillWidth: true
    spacing: 12

    SettingsGroup {
        objectName: "hardwareCard"
        KeyedRows {
            keys: TelemetryRows.hardwareRows(root.profile.gpuCores)
            rows: ({ model: model, processor: processor, gpu: gpu, memory: memory })
        }
    }
    Component {
        id: model
        SettingsRowContent {
            title: "Hardware Model"
            subtitle: root.profile.modelIdentifier
            icon: "laptopcomputer"
            iconGradient: BadgeGradients.slate
            ReadoutText { text: root.profile.marketingName }
        }
    }
    Component {
        id: processor
        SettingsRowContent {
            title: "Processor & Architecture"
            subtitle: TelemetryRows.processorSubtitle(root.profile.totalCores, root.profile.performanceCores,
                                                      root.profile.efficiencyCores)
            icon: "cpu.fill"
            iconGradient: BadgeGradients.purple
            ReadoutText { text: root.profile.chipName }
        }
    }
    Component {
        id: gpu
        SettingsRowContent {
            title: "GPU Architecture"
            subtitle: "Apple integrated graphics"
            icon: "square.stack.3d.down.right.fill"
            iconGradient: BadgeGradients.indigo
            ReadoutText { text: root.profile.gpuCores + "-Core GPU" }
        }
    }
    Component {
        id: memory
        SettingsRowContent {
            title: TelemetryRows.memoryTitle(root.profile.isAppleSilicon)
            subtitle: TelemetryRows.memorySubtitle(root.profile.isAppleSilicon)
            icon: "memorychip.fill"
            iconGradient: BadgeGradients.teal
            ReadoutText { text: root.profile.memoryFormatted }
        }
    }

    SettingsGroup {
        objectName: "coolingCard"
        Repeater {
            model: root.hardware.fans
            delegate: ColumnLayout {
                id: fanRow
                required property string title
                required property string subtitle
                required property string readout
                required property bool dividerAfter
                objectName: "fanRow"
                Layout.fillWidth: true
                spacing: 0
                SettingsRowContent {
                    title: fanRow.title
                    subtitle: fanRow.subtitle
                    icon: "fanblades"
                    iconGradient: BadgeGradients.teal
                    ReadoutText { digits: true; text: fanRow.readout }
                }
                SettingsGroupDivider {
                    visible: fanRow.dividerAfter
                    hasLeadingIcon: true
                }
            }
        }
        SettingsRowContent {
            visible: root.hardware.cooling === "fanless"
            title: "Cooling Architecture"
            subtitle: "Fanless design with custom aluminum heat spreaders"
            icon: "fanblades.fill"
            iconGradient: BadgeGradients.cyan
            Text {
                text: "0 dB Silent Passive"
                font: SettingsMetrics.systemFont(12, Font.Medium)
                color: "#34c759"
            }
        }
        Text {
            visible: root.hardware.cooling === "unavailable"
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            wrapMode: Text.Wrap
            text: "The kernel's hardware monitors report no fan on this computer, so fan speeds are unavailable."
            font: SettingsMetrics.systemFont(11)
            color: SettingsMetrics.textTertiary
        }
    }

    SettingsGroup {
        objectName: "thermalCard"
        KeyedRows {
            keys: TelemetryRows.thermalRows(SystemMonitorStore.cpuTemperatureCelsius,
                                            SystemMonitorStore.batteryTemperatureCelsius,
                                            SystemMonitorStore.systemPowerWatts,
                                            SystemMonitorStore.batteryLivePowerWatts)
            rows: ({ cpuTemperature: cpuTemperature, batteryTemperature: batteryTemperature, power: power,
                     thermalPressure: thermalPressure })
        }
    }
    Component {
        id: cpuTemperature
        SettingsRowContent {
            title: "CPU / SoC Temperature"
            subtitle: "Kernel thermal sensors"
            icon: "thermometer.high"
            iconGradient: BadgeGradients.red
            ReadoutText { digits: true; text: root.texts.cpuTemperature }
        }
    }
    Component {
        id: batteryTemperature
        SettingsRowContent {
            title: "Battery Temperature"
            subtitle: "Internal power cell sensor"
            icon: "thermometer.medium"
            iconGradient: BadgeGradients.orange
            ReadoutText { digits: true; text: root.texts.batteryTemperature }
        }
    }
    Component {
        id: power
        SettingsRowContent {
            title: "System Power Draw"
            subtitle: "Real-time board and SoC power"
            icon: "bolt.fill"
            iconGradient: BadgeGradients.amber
            ReadoutText { digits: true; text: root.texts.systemPower }
        }
    }
    Component {
        id: thermalPressure
        SettingsRowContent {
            title: "Thermal Pressure"
            subtitle: "The kernel's hardware thermal state"
            icon: "flame.fill"
            iconGradient: BadgeGradients.red
            ReadoutText { text: root.texts.thermalLabel }
        }
    }
}
