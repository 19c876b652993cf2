import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Hardware

// The live gauge of one fan: spinning icon, name, status and speed, a bar against the fan's
// maximum (the fan tool's own where the driver reports none, FanRPMReading::gaugeMaximum) and
// its limits.
PanelCard {
    id: root

    // The fan's row (FanHardwarePanelModel's `fans`), one role each.
    required property string name
    required property string statusDescription
    required property int rpm
    required property int minRPM
    required property int maxRPM
    required property real percentOfMax
    required property color accentColor
    required property FanHardwarePanelModel panelModel

    readonly property color tint: root.panelModel.fanTint(root.rpm, root.accentColor)

    implicitHeight: column.implicitHeight + 20

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 10
        spacing: 7

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            SymbolImage {
                id: fanIcon
                objectName: "fanIcon"
                name: "fanblades.fill"
                size: 20
                color: root.tint
                // The angle follows the clock alone; the timeline pauses for a stopped fan.
                Timer {
                    interval: 16
                    repeat: true
                    running: root.rpm >= 1 && root.visible
                    onTriggered: fanIcon.rotation = root.panelModel.fanAngle(Date.now(), root.rpm)
                }
            }
            ColumnLayout {
                spacing: 1
                Text {
                    objectName: "fanName"
                    text: root.name
                    textFormat: Text.PlainText
                    font.family: SettingsMetrics.interfaceFontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: "white"
                }
                Text {
                    text: root.statusDescription
                    font.family: SettingsMetrics.interfaceFontFamily
                    font.pixelSize: 10
                    color: Qt.rgba(1, 1, 1, 0.6)
                }
            }
            Item { Layout.fillWidth: true }
            ColumnLayout {
                spacing: 0
                Text {
                    objectName: "fanRPM"
                    Layout.alignment: Qt.AlignRight
                    text: root.rpm
                    font.family: SettingsMetrics.interfaceFontFamily
                    font.pixelSize: 18
                    font.bold: true
                    color: "white"
                }
                Text {
                    Layout.alignment: Qt.AlignRight
                    text: "RPM"
                    font.family: SettingsMetrics.interfaceFontFamily
                    font.pixelSize: 9
                    color: Qt.rgba(1, 1, 1, 0.5)
                }
            }
        }

        Rectangle {
            id: track
            Layout.fillWidth: true
            implicitHeight: 5
            radius: 2.5
            color: Qt.rgba(1, 1, 1, 0.08)
            Rectangle {
                objectName: "fanBar"
                height: parent.height
                width: root.panelModel.fanBarWidth(track.width, root.percentOfMax)
                radius: 2.5
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: root.accentColor }
                    GradientStop { position: 1; color: root.panelModel.fanTint(root.rpm, Qt.alpha(root.accentColor, 0.8)) }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: root.panelModel.minimumText(root.minRPM)
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 9
                color: Qt.rgba(1, 1, 1, 0.45)
            }
            Item { Layout.fillWidth: true }
            Text {
                text: root.panelModel.maximumText(root.maxRPM)
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 9
                color: Qt.rgba(1, 1, 1, 0.45)
            }
        }
    }
}
