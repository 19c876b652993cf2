import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island
import Brimlet.SettingsWindow.Utilities

// All island sections in the user's order: enable, pin to the main section, move up or down.
SettingsGroup {
    id: root

    required property UtilitiesPageModel pageModel
    readonly property var preferences: IslandSectionPreferences
    readonly property IslandSectionsGroupModel sections: IslandSectionsGroupModel {}

    Repeater {
        model: root.sections.sections
        delegate: ColumnLayout {
            id: row
            required property string sectionId
            required property string title
            required property string subtitle
            required property string icon
            required property var gradient
            required property bool isOn
            required property bool isPinned
            required property bool canMoveUp
            required property bool canMoveDown
            required property bool dividerAfter
            objectName: "section-" + row.sectionId
            Layout.fillWidth: true
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                spacing: 12

                SettingsBadgeIcon {
                    icon: row.icon
                    gradient: row.gradient
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    Text {
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: SettingsMetrics.rowFont
                        color: SettingsMetrics.textPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: SettingsMetrics.systemFont(10)
                        color: SettingsMetrics.textTertiary
                    }
                }
                Item { implicitWidth: 8 }
                AbstractButton {
                    id: pin
                    objectName: "pin"
                    focusPolicy: Qt.NoFocus
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 4
                    bottomPadding: 4
                    hoverEnabled: true
                    ToolTip.visible: pin.hovered
                    ToolTip.delay: 600
                    ToolTip.text: row.isPinned ? "Click to remove from Main Section" : "Click to show on Main Section"
                    onClicked: root.preferences.toggleHomeTool(row.sectionId)
                    readonly property color tint: row.isPinned ? "#ffcc00" : SettingsMetrics.textSecondary
                    contentItem: RowLayout {
                        spacing: 3
                        SymbolImage { name: row.isPinned ? "star.fill" : "star"; size: 11; color: pin.tint }
                        Text {
                            text: row.isPinned ? "On Home" : "Pin to Home"
                            font: SettingsMetrics.systemFont(10, row.isPinned ? Font.DemiBold : Font.Normal)
                            color: pin.tint
                        }
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: row.isPinned ? Qt.rgba(1, 0.8, 0, 0.15) : Qt.rgba(1, 1, 1, 0.06)
                    }
                }
                SymbolButton {
                    objectName: "moveUp"
                    symbol: "arrow.up"
                    help: "Move up"
                    enabled: row.canMoveUp
                    opacity: enabled ? 1 : 0.35
                    onClicked: root.preferences.move(row.sectionId, -1)
                }
                SymbolButton {
                    objectName: "moveDown"
                    symbol: "arrow.down"
                    help: "Move down"
                    enabled: row.canMoveDown
                    opacity: enabled ? 1 : 0.35
                    onClicked: root.preferences.move(row.sectionId, 1)
                }
                BrimletToggle {
                    objectName: "enabledToggle"
                    isOn: row.isOn
                    onEdited: (value) => root.preferences.setEnabled(value, row.sectionId)
                }
            }
            SettingsGroupDivider {
                visible: row.dividerAfter
                hasLeadingIcon: true
            }
        }
    }
}
