import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// A row with badge and text on the left and a set of option tiles (its children) on the right.
Item {
    id: root

    property string title
    property string subtitle              // empty: no subtitle
    property string icon                  // empty: no badge
    property var iconGradient: BadgeGradients.blue
    default property alias content: options.data

    Layout.fillWidth: true
    implicitWidth: layout.implicitWidth + 28
    implicitHeight: layout.implicitHeight + 28

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12

        SettingsBadgeIcon {
            objectName: "optionRowBadge"
            Layout.alignment: Qt.AlignTop
            visible: root.icon.length > 0
            icon: root.icon
            gradient: root.iconGradient
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            Layout.rightMargin: 12
            spacing: 2

            Text {
                objectName: "optionRowTitle"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                font: SettingsMetrics.rowFont
                color: SettingsMetrics.textPrimary
            }
            Text {
                objectName: "optionRowSubtitle"
                Layout.fillWidth: true
                Layout.maximumWidth: 260
                visible: root.subtitle.length > 0
                text: root.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: SettingsMetrics.systemFont(11)
                color: SettingsMetrics.textTertiary
            }
        }

        RowLayout {
            id: options
            objectName: "optionRowOptions"
            Layout.alignment: Qt.AlignTop
            spacing: 15
        }
    }
}
