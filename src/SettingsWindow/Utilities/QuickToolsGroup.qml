import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island

// The quick tools pinned to the island's main section, as chips that move left or right and go.
SettingsGroup {
    id: root

    readonly property var preferences: IslandSectionPreferences

    Flickable {
        Layout.fillWidth: true
        implicitHeight: strip.implicitHeight + 20
        contentWidth: strip.implicitWidth + 28
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        RowLayout {
            id: strip
            x: 14
            y: 10
            spacing: 8
            Repeater {
                model: root.preferences.homeToolIDs
                delegate: Rectangle {
                    id: chip
                    required property string modelData
                    required property int index
                    readonly property var section: root.preferences.section(modelData)
                    readonly property int count: root.preferences.homeToolIDs.length
                    objectName: "chip-" + modelData
                    // An identifier without a catalogue row has no chip.
                    visible: chip.section.id !== undefined
                    implicitWidth: chipRow.implicitWidth + 18
                    implicitHeight: chipRow.implicitHeight + 12
                    radius: height / 2
                    // White washes out on the light card; the light palette uses black at the same strength.
                    readonly property real tone: SettingsMetrics.isDark ? 1 : 0
                    color: Qt.rgba(chip.tone, chip.tone, chip.tone, 0.08)
                    border.width: 0.5
                    border.color: Qt.rgba(chip.tone, chip.tone, chip.tone, 0.12)

                    RowLayout {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        SymbolImage { name: chip.section.icon ?? ""; size: 11; color: BrimletTheme.accent }
                        Text {
                            text: chip.section.title ?? ""
                            textFormat: Text.PlainText
                            font: SettingsMetrics.systemFont(11, Font.Medium)
                            color: SettingsMetrics.textPrimary
                        }
                        RowLayout {
                            spacing: 2
                            SymbolButton {
                                objectName: "moveLeft"
                                symbol: "chevron.left"
                                size: 8
                                enabled: chip.index > 0
                                opacity: enabled ? 0.8 : 0.3
                                onClicked: root.preferences.moveHomeTool(chip.modelData, -1)
                            }
                            SymbolButton {
                                objectName: "moveRight"
                                symbol: "chevron.right"
                                size: 8
                                enabled: chip.index < chip.count - 1
                                opacity: enabled ? 0.8 : 0.3
                                onClicked: root.preferences.moveHomeTool(chip.modelData, 1)
                            }
                        }
                        SymbolButton {
                            objectName: "removeTool"
                            symbol: "xmark.circle.fill"
                            size: 11
                            help: "Remove from main section"
                            onClicked: root.preferences.toggleHomeTool(chip.modelData)
                        }
                    }
                }
            }
        }
    }
}
