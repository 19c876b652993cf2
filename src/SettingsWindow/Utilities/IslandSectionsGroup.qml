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

    Repeater {
        model: root.preferences.orderedSections
        delegate: ColumnLayout {
            id: row
            required property var modelData
            required property int index
            readonly property bool pinned: root.preferences.homeToolIDs.indexOf(modelData.id) >= 0
            readonly property int count: root.preferences.orderedSections.length
            objectName: "section-" + modelData.id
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
                    icon: row.modelData.icon
                    gradient: root.pageModel.gradientForSection(row.modelData.id)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: SettingsMetrics.rowFont
                        color: SettingsMetrics.textPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.subtitle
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
                    ToolTip.text: row.pinned ? "Click to remove from Main Section" : "Click to show on Main Section"
                    onClicked: root.preferences.toggleHomeTool(row.modelData.id)
                    readonly property color tint: row.pinned ? "#ffcc00" : SettingsMetrics.textSecondary
                    contentItem: RowLayout {
                        spacing: 3
                        SymbolImage { name: row.pinned ? "star.fill" : "star"; size: 11; color: pin.tint }
                        Text {
                            text: row.pinned ? "On Home" : "Pin to Home"
                            font: SettingsMetrics.systemFont(10, row.pinned ? Font.DemiBold : Font.Normal)
                            color: pin.tint
                        }
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: row.pinned ? Qt.rgba(1, 0.8, 0, 0.15) : Qt.rgba(1, 1, 1, 0.06)
                    }
                }
                SymbolButton {
                    objectName: "moveUp"
                    symbol: "arrow.up"
                    help: "Move up"
                    enabled: row.index > 0
                    opacity: enabled ? 1 : 0.35
                    onClicked: root.preferences.move(row.modelData.id, -1)
                }
                SymbolButton {
                    objectName: "moveDown"
                    symbol: "arrow.down"
                    help: "Move down"
                    enabled: row.index < row.count - 1
                    opacity: enabled ? 1 : 0.35
                    onClicked: root.preferences.move(row.modelData.id, 1)
                }
                BrimletToggle {
                    objectName: "enabledToggle"
                    isOn: root.preferences.enabledIDs.indexOf(row.modelData.id) >= 0
                    onEdited: (value) => root.preferences.setEnabled(value, row.modelData.id)
                }
            }
            SettingsGroupDivider {
                visible: row.index < row.count - 1
                hasLeadingIcon: true
            }
        }
    }
}
