import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Audio

// The "devices" section: the audio outputs to switch between, two integration tiles and the
// Bluetooth settings link. Re-reads the outputs each time it is shown.
Item {
    id: root

    property AudioControlStore audio: AudioControlStore
    readonly property AudioPanelModel model: panelModel

    implicitWidth: 420
    implicitHeight: column.implicitHeight

    AudioPanelModel {
        id: panelModel
        audio: root.audio
    }

    Component.onCompleted: if (root.audio) root.audio.refresh()

    component Tile: Rectangle {
        id: tile
        property string title
        property string icon
        property string detail
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: tileColumn.implicitHeight + 32
        radius: 14
        color: Qt.rgba(1, 1, 1, 0.075)
        ColumnLayout {
            id: tileColumn
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10
            SymbolImage { name: tile.icon; size: 23; color: SettingsMetrics.textPrimary }
            Text {
                text: tile.title
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                color: SettingsMetrics.textPrimary
            }
            Text {
                Layout.fillWidth: true
                text: tile.detail
                wrapMode: Text.WordWrap
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 11
                color: SettingsMetrics.textSecondary
            }
        }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: "Audio outputs"
                font.family: SettingsMetrics.interfaceFontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                color: SettingsMetrics.textPrimary
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "refreshButton"
                flat: true
                text: "Refresh"
                font.pixelSize: 12
                onClicked: root.audio.refresh()
                contentItem: Text {
                    text: parent.text
                    font: parent.font
                    color: BrimletTheme.accent
                    opacity: parent.down ? 0.6 : 1
                }
                background: Item {}
            }
        }

        Repeater {
            objectName: "outputRows"
            model: root.audio ? root.audio.outputs : null
            delegate: AbstractButton {
                id: outputRow
                // The row's roles ("id" cannot name a property of its own).
                required property var model
                readonly property bool selected: root.audio.selectedOutput === outputRow.model.id
                objectName: "output-" + outputRow.model.id
                Layout.fillWidth: true
                hoverEnabled: true
                onClicked: root.audio.selectOutput(outputRow.model.id)
                background: Rectangle {
                    radius: 14
                    color: Qt.rgba(1, 1, 1, outputRow.hovered ? 0.11 : 0.075)
                }
                contentItem: RowLayout {
                    spacing: 12
                    SymbolImage { name: "speaker.wave.2"; size: 22; color: SettingsMetrics.textPrimary }
                    Text {
                        Layout.fillWidth: true
                        text: outputRow.model.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: SettingsMetrics.interfaceFontFamily
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: SettingsMetrics.textPrimary
                    }
                    SymbolImage {
                        objectName: "checkmark"
                        visible: outputRow.selected
                        name: "checkmark.circle.fill"
                        size: 16
                        color: BrimletTheme.accent
                    }
                }
                padding: 16
            }
        }

        Text {
            objectName: "noOutputs"
            visible: !panelModel.hasOutputs
            text: "No audio outputs available."
            font.family: SettingsMetrics.interfaceFontFamily
            font.pixelSize: 12
            color: SettingsMetrics.textSecondary
        }

        Text {
            objectName: "message"
            Layout.fillWidth: true
            text: root.audio ? root.audio.message : ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: SettingsMetrics.interfaceFontFamily
            font.pixelSize: 11
            color: SettingsMetrics.textSecondary
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            // Neither integration exists on this system: the tiles say so and are drawn dimmed.
            Tile { objectName: "phoneTile"; title: "Phone"; icon: "iphone"; detail: "Not available on this system"; opacity: 0.5 }
            Tile { objectName: "smartHomeTile"; title: "Smart home"; icon: "house"; detail: "Not available on this system"; opacity: 0.5 }
        }

        Button {
            objectName: "bluetoothButton"
            // Only where the desktop has Bluetooth settings to open.
            visible: panelModel.canOpenBluetoothSettings
            text: "Bluetooth settings"
            font.pixelSize: 12
            onClicked: panelModel.openBluetoothSettings()
            leftPadding: 12
            rightPadding: 12
            contentItem: Text {
                text: parent.text
                font: parent.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            // A capsule of white at low opacity, as the island's other surfaces.
            background: Rectangle {
                implicitHeight: 28
                radius: height / 2
                color: Qt.rgba(1, 1, 1, parent.down ? 0.2 : 0.12)
            }
        }
    }
}
