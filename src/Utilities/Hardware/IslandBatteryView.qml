import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Hardware

// The "battery-details" section: the charge on the left, health and time on the right.
Item {
    id: root

    property SystemMonitorStore monitor: SystemMonitorStore
    readonly property SystemMonitorPanelModel model: panelModel

    implicitWidth: 420
    implicitHeight: row.implicitHeight

    SystemMonitorPanelModel {
        id: panelModel
        monitor: root.monitor
    }

    component Card: Rectangle {
        default property alias content: cardColumn.data
        property alias spacing: cardColumn.spacing
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 16
        color: Qt.rgba(1, 1, 1, 0.075)
        ColumnLayout {
            id: cardColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
        }
    }

    RowLayout {
        id: row
        width: root.width
        spacing: 12

        Card {
            spacing: 12
            SymbolImage {
                objectName: "batterySymbol"
                name: panelModel.batterySymbol
                size: 23
                color: panelModel.batteryAvailable ? HardwarePalette.green : SettingsMetrics.textTertiary
            }
            Text {
                objectName: "batteryCharge"
                text: panelModel.batteryValue
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 36
                font.weight: Font.Medium
                color: SettingsMetrics.textPrimary
            }
            ProgressBar {
                id: chargeBar
                objectName: "batteryBar"
                Layout.fillWidth: true
                from: 0
                to: 100
                value: panelModel.batteryLevel
                background: Rectangle {
                    implicitHeight: 4
                    radius: 2
                    color: Qt.rgba(1, 1, 1, 0.12)
                }
                contentItem: Item {
                    implicitHeight: 4
                    Rectangle {
                        width: chargeBar.visualPosition * parent.width
                        height: parent.height
                        radius: 2
                        color: HardwarePalette.green
                    }
                }
            }
            Text {
                objectName: "powerSource"
                text: panelModel.batteryPowerSource
                textFormat: Text.PlainText
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 12
                color: SettingsMetrics.textSecondary
            }
        }

        Card {
            spacing: 16
            RowLayout {
                spacing: 6
                SymbolImage { name: "heart"; size: 12; color: SettingsMetrics.textPrimary }
                Text {
                    objectName: "batteryHealth"
                    text: panelModel.batteryHealth
                    textFormat: Text.PlainText
                    font.family: SettingsMetrics.interfaceFontFamily
                    font.pixelSize: 12
                    color: SettingsMetrics.textPrimary
                }
            }
            Text {
                objectName: "capacityHealth"
                text: panelModel.batteryCapacityHealth
                textFormat: Text.PlainText
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 12
                color: SettingsMetrics.textPrimary
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 0.5
                color: SettingsMetrics.rowBorder
            }
            Text {
                objectName: "timeTitle"
                text: panelModel.batteryTimeTitle
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 12
                color: SettingsMetrics.textSecondary
            }
            Text {
                objectName: "timeRemaining"
                text: panelModel.batteryTimeRemaining
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 12
                color: SettingsMetrics.textPrimary
            }
        }
    }
}
