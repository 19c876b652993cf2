import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// A selectable preview with a title below. Selection adds an accent wash inside the preview and
// an accent ring around it; the ring lies outside the tile's bounds and moves nothing.
AbstractButton {
    id: root

    property string title
    property bool isSelected: false
    property real previewHeight: 44
    property real previewWidth: -1        // negative: stretch to the available width
    default property alias preview: previewSlot.data

    // Stretching tiles share the width equally whatever their titles.
    Layout.fillWidth: root.previewWidth < 0
    Layout.preferredWidth: root.previewWidth < 0 ? 0 : -1
    Layout.alignment: Qt.AlignTop
    padding: 0
    hoverEnabled: false
    focusPolicy: Qt.NoFocus
    Accessible.name: root.title

    contentItem: ColumnLayout {
        spacing: 8

        Item {
            id: previewBox
            objectName: "tilePreview"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: root.previewWidth < 0
            implicitWidth: root.previewWidth < 0 ? previewSlot.width : root.previewWidth
            implicitHeight: root.previewHeight

            // Shadow, 4 points soft, no offset.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                radius: 15
                color: SettingsMetrics.optionPreviewShadowColor
                opacity: 0.6
            }
            Rectangle {
                anchors.fill: parent
                radius: 13
                color: SettingsMetrics.optionPreviewFill
            }
            Rectangle {
                objectName: "tileWash"
                anchors.fill: parent
                radius: 13
                visible: root.isSelected
                color: BrimletTheme.accent
                opacity: 0.12
            }
            Item {
                anchors.fill: parent
                clip: true
                Item {
                    id: previewSlot
                    anchors.centerIn: parent
                    width: previewSlot.childrenRect.width
                    height: previewSlot.childrenRect.height
                }
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: -1
                radius: 14
                color: "transparent"
                border.width: 1
                border.color: SettingsMetrics.optionPreviewOuterStroke
            }
            Rectangle {
                anchors.fill: parent
                radius: 13
                color: "transparent"
                border.width: 1
                border.color: SettingsMetrics.rowBorder
            }
            Rectangle {
                objectName: "tileRing"
                anchors.fill: parent
                anchors.margins: -6
                radius: 19
                visible: root.isSelected
                color: "transparent"
                border.width: 3.5
                border.color: BrimletTheme.accent
            }
        }

        Text {
            objectName: "tileTitle"
            Layout.alignment: Qt.AlignHCenter
            text: root.title
            textFormat: Text.PlainText
            font: SettingsMetrics.optionLabelFont
            color: root.isSelected ? SettingsMetrics.textPrimary : SettingsMetrics.textSecondary
        }
    }
    background: null
}
