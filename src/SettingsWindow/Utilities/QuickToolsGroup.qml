import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island
import Brimlet.SettingsWindow.Utilities

// The quick tools pinned to the island's main section, as chips that move left or right and go.
SettingsGroup {
    id: root

    readonly property var preferences: IslandSectionPreferences
    readonly property IslandSectionsGroupModel sections: IslandSectionsGroupModel {}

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
                model: root.sections.quickTools
                delegate: Rectangle {
                    id: chip
                    required property string sectionId
                    required property string title
                    required property string icon
                    required property bool canMoveLeft
                    required property bool canMoveRight
                    objectName: "chip-" + chip.sectionId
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
                        SymbolImage { name: chip.icon; size: 11; color: BrimletTheme.accent }
                        Text {
                            text: chip.title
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
                                enabled: chip.canMoveLeft
                                opacity: enabled ? 0.8 : 0.3
                                onClicked: root.preferences.moveHomeTool(chip.sectionId, -1)
                            }
                            SymbolButton {
                                objectName: "moveRight"
                                symbol: "chevron.right"
                                size: 8
                                enabled: chip.canMoveRight
                                opacity: enabled ? 0.8 : 0.3
                                onClicked: root.preferences.moveHomeTool(chip.sectionId, 1)
                            }
                        }
                        SymbolButton {
                            objectName: "removeTool"
                            symbol: "xmark.circle.fill"
                            size: 11
                            help: "Remove from main section"
                            onClicked: root.preferences.toggleHomeTool(chip.sectionId)
                        }
                    }
                }
            }
        }
    }
}
