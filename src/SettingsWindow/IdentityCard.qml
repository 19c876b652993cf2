import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// One enrolled identity: its name and switch, the capture quality of its samples, recapture and
// delete, and a warning when it was captured with another recognition model.
SettingsGroup {
    id: root

    required property string identityId
    required property string name
    required property bool isIdentityEnabled
    required property bool isStale
    required property string qualityCaption
    required property var tickKinds
    required property real stripWidth
    required property real tickWidth
    required property string stripLabel
    required property string deleteTooltip
    property bool canStartFlow: true

    signal enabledEdited(bool enabled)
    signal recaptureRequested()
    signal deleteRequested()

    objectName: "identityCard"
    Layout.fillWidth: true

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Rectangle {
                objectName: "namePill"
                Layout.leftMargin: -2
                Layout.maximumWidth: 300
                implicitWidth: pillRow.implicitWidth + 20
                implicitHeight: pillRow.implicitHeight + 10
                radius: 8
                color: SettingsMetrics.neutralButtonFill
                border.width: 0.5
                border.color: SettingsMetrics.rowBorder
                clip: true
                opacity: root.isIdentityEnabled ? 1 : 0.45

                RowLayout {
                    id: pillRow
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    anchors.topMargin: 5
                    anchors.bottomMargin: 5
                    spacing: 8
                    SettingsBadgeIcon {
                        icon: "person.crop.circle.fill"
                        gradient: BadgeGradients.purple
                        size: 22
                        iconSize: 12
                    }
                    Text {
                        objectName: "identityName"
                        Layout.fillWidth: true
                        text: root.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: SettingsMetrics.rowFont
                        color: SettingsMetrics.textPrimary
                    }
                }
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
            BrimletToggle {
                objectName: "identityToggle"
                isOn: root.isIdentityEnabled
                onEdited: (value) => root.enabledEdited(value)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            opacity: root.isIdentityEnabled ? 1 : 0.45

            Text {
                objectName: "qualityCaption"
                text: root.qualityCaption
                textFormat: Text.PlainText
                font: SettingsMetrics.systemFont(12)
                color: SettingsMetrics.textTertiary
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                QualityTickStrip {
                    objectName: "tickStrip"
                    Layout.leftMargin: 2
                    Layout.preferredWidth: root.stripWidth
                    tickKinds: root.tickKinds
                    tickWidth: root.tickWidth
                    label: root.stripLabel
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
                PillActionButton {
                    objectName: "recaptureButton"
                    title: "Recapture"
                    enabled: root.canStartFlow
                    opacity: root.canStartFlow ? 1 : 0.4
                    onClicked: root.recaptureRequested()
                }
                PillIconButton {
                    objectName: "deleteButton"
                    systemImage: "trash"
                    tooltip: root.deleteTooltip
                    onClicked: root.deleteRequested()
                }
            }
        }

        Text {
            objectName: "staleWarning"
            visible: root.isStale
            Layout.fillWidth: true
            text: "Captured with a different recognition model — recapture before this face can unlock your computer."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: SettingsMetrics.systemFont(11)
            color: SettingsMetrics.qualityFairColor
        }
    }
}
