import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// The standard settings row: optional badge, title (with optional info button) over an optional
// subtitle, and a trailing control given as the row's children.
Item {
    id: root

    property string title
    property string subtitle              // empty: no subtitle
    property real subtitleMaxWidth: -1    // negative: no limit
    property string info                  // empty: no info button
    property string icon                  // empty: no badge
    property var iconGradient: BadgeGradients.blue
    default property alias trailing: trailingSlot.data

    readonly property bool hasSubtitle: root.subtitle.length > 0

    Layout.fillWidth: true
    implicitWidth: layout.implicitWidth + 28
    implicitHeight: Math.max(46, layout.implicitHeight) + (root.hasSubtitle ? 16 : 0)

    RowLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        SettingsBadgeIcon {
            objectName: "rowBadge"
            visible: root.icon.length > 0
            icon: root.icon
            gradient: root.iconGradient
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            RowLayout {
                Layout.fillWidth: true
                spacing: 5
                Text {
                    objectName: "rowTitle"
                    text: root.title
                    textFormat: Text.PlainText
                    font: SettingsMetrics.rowFont
                    color: SettingsMetrics.textPrimary
                }
                SettingsInfoButton {
                    objectName: "rowInfo"
                    visible: root.info.length > 0
                    text: root.info
                }
                // Keeps title and info at the leading edge when the column is wider.
                Item {
                    Layout.fillWidth: true
                }
            }

            Text {
                objectName: "rowSubtitle"
                visible: root.hasSubtitle
                text: root.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: SettingsMetrics.systemFont(11)
                color: SettingsMetrics.textTertiary
                Layout.fillWidth: true
                Layout.maximumWidth: root.subtitleMaxWidth < 0 ? Number.POSITIVE_INFINITY : root.subtitleMaxWidth
            }
        }

        // The spacer of at least 8 points between the text and the trailing control.
        Item {
            implicitWidth: 8
        }

        Item {
            id: trailingSlot
            objectName: "rowTrailing"
            implicitWidth: trailingSlot.childrenRect.width
            implicitHeight: trailingSlot.childrenRect.height
        }
    }
}
