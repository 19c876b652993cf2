import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Island

// The quick-tool editor: the main section's tools as chips to reorder or remove, then every
// section with its home star, its switch and its place in the order. Changes are stored at once.
Item {
    id: root

    property IslandSectionPreferences preferences: IslandRuntime.preferences

    implicitHeight: column.implicitHeight + 20

    component SmallButton: AbstractButton {
        id: small
        property string symbol
        property real symbolSize: 8
        property string tip
        hoverEnabled: true
        opacity: small.enabled ? 0.8 : 0.3
        ToolTip.visible: small.hovered && small.tip !== ""
        ToolTip.text: small.tip
        Accessible.name: small.tip
        background: Item {}
        contentItem: SymbolImage { name: small.symbol; size: small.symbolSize; color: "white" }
    }

    ColumnLayout {
        id: column
        x: 18
        width: parent.width - 36
        spacing: 14

        Rectangle {
            objectName: "homeToolsCard"
            Layout.fillWidth: true
            implicitHeight: card.implicitHeight + 24
            radius: 12
            color: Qt.rgba(1, 1, 1, 0.06)

            ColumnLayout {
                id: card
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    SymbolImage { name: "star.fill"; size: 11; color: "#FFD60A" }
                    Label {
                        text: "MAIN SECTION TOOLS"
                        font.pixelSize: 11
                        font.bold: true
                        font.letterSpacing: 0.5
                        color: Qt.rgba(1, 1, 1, 0.85)
                    }
                    Item { Layout.fillWidth: true }
                    Label {
                        objectName: "activeCount"
                        text: root.preferences.homeToolSummary
                        font.pixelSize: 10
                        color: Qt.rgba(1, 1, 1, 0.6)
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: "These tools appear as quick actions in the main section below Volume and Brightness."
                    wrapMode: Text.WordWrap
                    font.pixelSize: 11
                    color: Qt.rgba(1, 1, 1, 0.6)
                }
                Flickable {
                    id: chipStrip
                    objectName: "chipStrip"
                    Layout.fillWidth: true
                    implicitHeight: chips.implicitHeight + 4
                    contentWidth: chips.implicitWidth
                    contentHeight: chips.implicitHeight
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    RowLayout {
                        id: chips
                        objectName: "homeChips"
                        y: 2
                        spacing: 8
                        Repeater {
                            model: root.preferences.homeToolRows
                            Rectangle {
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
                                color: Qt.rgba(1, 1, 1, 0.1)
                                border.width: 0.5
                                border.color: Qt.rgba(1, 1, 1, 0.12)
                                RowLayout {
                                    id: chipRow
                                    anchors.centerIn: parent
                                    spacing: 6
                                    SymbolImage { name: chip.icon; size: 12; color: BrimletTheme.accent }
                                    Label { text: chip.title; font.pixelSize: 11; font.weight: Font.Medium; color: "white" }
                                    SmallButton {
                                        objectName: "moveLeft"
                                        symbol: "chevron.left"
                                        enabled: chip.canMoveLeft
                                        onClicked: root.preferences.moveHomeTool(chip.sectionId, -1)
                                    }
                                    SmallButton {
                                        objectName: "moveRight"
                                        symbol: "chevron.right"
                                        enabled: chip.canMoveRight
                                        onClicked: root.preferences.moveHomeTool(chip.sectionId, 1)
                                    }
                                    SmallButton {
                                        objectName: "removeTool"
                                        symbol: "xmark.circle.fill"
                                        symbolSize: 11
                                        tip: "Remove from main section"
                                        onClicked: root.preferences.toggleHomeTool(chip.sectionId)
                                    }
                                }
                            }
                        }
                    }
                    // More chips to the right: the strip fades out there instead of cutting a chip.
                    Rectangle {
                        objectName: "chipFade"
                        visible: chipStrip.contentWidth > chipStrip.width
                                 && chipStrip.contentX + chipStrip.width < chipStrip.contentWidth - 1
                        parent: chipStrip
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        width: 36
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: "transparent" }
                            GradientStop { position: 1; color: "#0f0f0f" }
                        }
                    }
                }
            }
        }

        Label {
            Layout.leftMargin: 2
            text: "ALL TOOLS"
            font.pixelSize: 11
            font.bold: true
            font.letterSpacing: 0.5
            color: Qt.rgba(1, 1, 1, 0.65)
        }

        Repeater {
            model: root.preferences.sectionRows
            Rectangle {
                id: row
                required property string sectionId
                required property string title
                required property string subtitle
                required property string icon
                required property bool isOn
                required property bool isPinned
                required property bool canMoveUp
                required property bool canMoveDown
                objectName: "section-" + row.sectionId
                Layout.fillWidth: true
                implicitHeight: rowLayout.implicitHeight + 18
                radius: 10
                color: Qt.rgba(1, 1, 1, 0.04)

                RowLayout {
                    id: rowLayout
                    anchors.fill: parent
                    anchors.margins: 9
                    spacing: 10
                    SymbolImage { Layout.preferredWidth: 20; name: row.icon; size: 13; color: BrimletTheme.accent }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Label { text: row.title; font.pixelSize: 12; font.weight: Font.Medium; color: "white" }
                        Label {
                            Layout.fillWidth: true
                            text: row.subtitle
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 9
                            color: Qt.rgba(1, 1, 1, 0.6)
                        }
                    }
                    AbstractButton {
                        id: star
                        hoverEnabled: true
                        ToolTip.visible: star.hovered
                        ToolTip.text: row.isPinned ? "Remove from Main Section" : "Show on Main Section"
                        onClicked: root.preferences.toggleHomeTool(row.sectionId)
                        background: Rectangle {
                            radius: height / 2
                            color: row.isPinned ? Qt.rgba(1, 0.84, 0.04, 0.15) : Qt.rgba(1, 1, 1, 0.08)
                        }
                        contentItem: RowLayout {
                            spacing: 3
                            SymbolImage {
                                Layout.leftMargin: 7
                                name: row.isPinned ? "star.fill" : "star"
                                size: 10
                                color: row.isPinned ? "#FFD60A" : Qt.rgba(1, 1, 1, 0.7)
                            }
                            Label {
                                Layout.rightMargin: 7
                                Layout.topMargin: 4
                                Layout.bottomMargin: 4
                                text: row.isPinned ? "On Home" : "Add to Home"
                                font.pixelSize: 10
                                font.weight: row.isPinned ? Font.DemiBold : Font.Normal
                                color: row.isPinned ? "#FFD60A" : Qt.rgba(1, 1, 1, 0.7)
                            }
                        }
                    }
                    Switch {
                        id: toggle
                        objectName: "enableSwitch"
                        checked: row.isOn
                        onToggled: {
                            root.preferences.setEnabled(toggle.checked, row.sectionId)
                            // The press set `checked` itself: it follows the row again, also
                            // when the section is switched elsewhere.
                            toggle.checked = Qt.binding(() => row.isOn)
                        }
                        padding: 0
                        indicator: Rectangle {
                            implicitWidth: 26
                            implicitHeight: 15
                            radius: height / 2
                            color: toggle.checked ? BrimletTheme.accent : Qt.rgba(1, 1, 1, 0.18)
                            Rectangle {
                                x: toggle.checked ? parent.width - width - 1.5 : 1.5
                                anchors.verticalCenter: parent.verticalCenter
                                width: 12
                                height: 12
                                radius: 6
                                color: "white"
                            }
                        }
                    }
                    RowLayout {
                        spacing: 2
                        SmallButton {
                            symbol: "chevron.up"
                            symbolSize: 10
                            objectName: "moveUp"
                            tip: "Move earlier"
                            enabled: row.canMoveUp
                            onClicked: root.preferences.move(row.sectionId, -1)
                        }
                        SmallButton {
                            symbol: "chevron.down"
                            symbolSize: 10
                            objectName: "moveDown"
                            tip: "Move later"
                            enabled: row.canMoveDown
                            onClicked: root.preferences.move(row.sectionId, 1)
                        }
                    }
                }
            }
        }
    }
}
