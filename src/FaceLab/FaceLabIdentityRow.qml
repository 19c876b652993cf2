import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// One enrolled identity: a collapsed label with its actions, and one line per sample when expanded.
ColumnLayout {
    id: root

    // The roles of a row of FaceLabPageModel.identityRows.
    required property string identityId
    required property string name
    required property bool isStale
    required property string summary
    required property string lowQualityText
    required property var samples
    property bool canStartFlow: true
    property bool expanded: false
    signal recaptureRequested(string id)
    signal deleteRequested(string id)

    spacing: 2

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        FaceLabIconButton {
            objectName: "disclosure"
            symbol: root.expanded ? "chevron.down" : "chevron.right"
            onClicked: root.expanded = !root.expanded
        }
        Text {
            text: root.name
            textFormat: Text.PlainText
            font.bold: true
            color: SettingsMetrics.textPrimary
        }
        Text {
            visible: root.isStale
            text: "stale"
            font.pixelSize: 10
            font.bold: true
            color: "orange"
        }
        Item { Layout.fillWidth: true }
        FaceLabButton {
            objectName: "recaptureButton"
            text: "Recapture"
            enabled: root.canStartFlow
            onClicked: root.recaptureRequested(root.identityId)
        }
        FaceLabIconButton {
            objectName: "identityDeleteButton"
            symbol: "trash"
            tint: SettingsMetrics.destructiveFill
            onClicked: root.deleteRequested(root.identityId)
        }
    }
    Text {
        Layout.leftMargin: 28
        text: root.summary
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: SettingsMetrics.textSecondary
    }
    Text {
        Layout.leftMargin: 28
        visible: root.lowQualityText !== ""
        text: root.lowQualityText
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: "orange"
    }
    ColumnLayout {
        Layout.leftMargin: 28
        Layout.topMargin: 4
        visible: root.expanded
        spacing: 2
        Repeater {
            model: root.samples
            delegate: RowLayout {
                required property var modelData
                spacing: 8
                Text {
                    text: modelData.position
                    font.family: SettingsMetrics.monospacedFontFamily
                    font.pixelSize: 11
                    color: SettingsMetrics.textTertiary
                }
                Text {
                    Layout.preferredWidth: 90
                    text: modelData.pose
                    textFormat: Text.PlainText
                    font.family: SettingsMetrics.monospacedFontFamily
                    font.pixelSize: 11
                    color: SettingsMetrics.textPrimary
                }
                Text {
                    Layout.preferredWidth: 44
                    horizontalAlignment: Text.AlignRight
                    text: modelData.quality
                    font.family: SettingsMetrics.monospacedFontFamily
                    font.pixelSize: 11
                    color: modelData.isLowQuality ? "orange" : SettingsMetrics.textPrimary
                }
                Text {
                    text: modelData.time
                    font.family: SettingsMetrics.monospacedFontFamily
                    font.pixelSize: 11
                    color: SettingsMetrics.textSecondary
                }
            }
        }
    }
}
