import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// A titled slider over whole stops with the current value beside the title.
Item {
    id: root

    property string title
    property string valueLabel
    property string icon                  // empty: no badge
    property var iconGradient: BadgeGradients.blue
    property real index: 0
    property int stopCount: 2
    signal indexEdited(int index)

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 28
    implicitHeight: column.implicitHeight + 24

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 12
        spacing: 4

        RowLayout {
            spacing: 12
            SettingsBadgeIcon {
                objectName: "sliderBadge"
                visible: root.icon.length > 0
                icon: root.icon
                gradient: root.iconGradient
            }
            Text {
                text: root.title
                textFormat: Text.PlainText
                font: SettingsMetrics.rowFont
                color: SettingsMetrics.textPrimary
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            Text {
                objectName: "sliderValueLabel"
                text: root.valueLabel
                textFormat: Text.PlainText
                font: SettingsMetrics.rowFont
                color: SettingsMetrics.textSecondary
            }
        }

        SettingsStopSlider {
            objectName: "stopSlider"
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.leftMargin: root.icon.length > 0 ? 38 : 0
            index: root.index
            stopCount: root.stopCount
            onIndexEdited: (stop) => root.indexEdited(stop)
        }
    }
}
