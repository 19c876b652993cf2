import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Controls

// One installed AI application in the Tracker's banner: badge, name with a dot while it runs,
// its status and its token count; its help as a tooltip.
AbstractButton {
    id: card
    required property var app
    // The dot and status colour of a running application.
    property color runningColor
    // The banner's cards share its width equally.
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.text: card.app.help
    implicitHeight: cardRow.implicitHeight + 12
    background: Rectangle {
        radius: 9
        color: Qt.rgba(1, 1, 1, card.app.isRunning ? 0.08 : 0.04)
        border.width: 0.5
        border.color: card.app.isRunning ? Qt.rgba(card.app.accent.r, card.app.accent.g, card.app.accent.b, 0.4) : Qt.rgba(1, 1, 1, 0.08)
    }
    contentItem: Item {
        RowLayout {
            id: cardRow
            spacing: 7
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            SettingsBadgeIcon { icon: card.app.iconName; gradient: card.app.gradient; iconColor: "white"; size: 22; iconSize: 11 }
            ColumnLayout {
                spacing: 1
                Layout.fillWidth: true
                RowLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    Caption { text: card.app.name; font.pixelSize: 10; font.weight: Font.DemiBold; Layout.minimumWidth: 0; Layout.preferredWidth: implicitWidth }
                    Dot { visible: card.app.isRunning; color: card.runningColor }
                    Item { Layout.fillWidth: true }
                }
                Caption { text: card.app.statusText; font.pixelSize: 9; color: card.app.isRunning ? card.runningColor : Qt.rgba(1, 1, 1, 0.5) }
            }
            ColumnLayout {
                spacing: 1
                Caption { text: card.app.tokensText; font.pixelSize: 10; font.bold: true; Layout.alignment: Qt.AlignRight }
                Caption { text: "tokens"; font.pixelSize: 8; color: Qt.rgba(1, 1, 1, 0.5); Layout.alignment: Qt.AlignRight }
            }
        }
    }
}
