import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Controls

// One installed AI application in the Tracker's banner: badge, name with a dot while it runs,
// its status and its token count; its help as a tooltip.
AbstractButton {
    id: card
    // The application's row (AIUsagePanelModel's `bannerCards`), one role each.
    required property string name
    required property string iconName
    required property var gradient
    required property color accent
    required property bool isRunning
    required property string statusText
    required property string tokensText
    required property string help
    // The dot and status colour of a running application.
    property color runningColor
    // The banner's cards share its width equally.
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.text: card.help
    implicitHeight: cardRow.implicitHeight + 12
    background: Rectangle {
        radius: 9
        color: Qt.rgba(1, 1, 1, card.isRunning ? 0.08 : 0.04)
        border.width: 0.5
        border.color: card.isRunning ? Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.4) : Qt.rgba(1, 1, 1, 0.08)
    }
    contentItem: Item {
        RowLayout {
            id: cardRow
            spacing: 7
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            SettingsBadgeIcon { icon: card.iconName; gradient: card.gradient; iconColor: "white"; size: 22; iconSize: 11 }
            ColumnLayout {
                spacing: 1
                Layout.fillWidth: true
                RowLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    Caption { text: card.name; font.pixelSize: 10; font.weight: Font.DemiBold; Layout.minimumWidth: 0; Layout.preferredWidth: implicitWidth }
                    Dot { visible: card.isRunning; color: card.runningColor }
                    Item { Layout.fillWidth: true }
                }
                Caption { text: card.statusText; font.pixelSize: 9; color: card.isRunning ? card.runningColor : Qt.rgba(1, 1, 1, 0.5) }
            }
            ColumnLayout {
                spacing: 1
                Caption { text: card.tokensText; font.pixelSize: 10; font.bold: true; Layout.alignment: Qt.AlignRight }
                Caption { text: "tokens"; font.pixelSize: 8; color: Qt.rgba(1, 1, 1, 0.5); Layout.alignment: Qt.AlignRight }
            }
        }
    }
}
