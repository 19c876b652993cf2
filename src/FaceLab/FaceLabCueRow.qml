import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// One liveness cue: its switch, name, live level against its threshold, frames and firing.
RowLayout {
    id: root

    // A row of FaceLabPageModel.denyCues or confirmCues.
    required property var modelData
    signal toggled(string cue, bool enabled)

    spacing: 8
    opacity: root.modelData.enabled ? 1.0 : 0.45

    CheckBox {
        objectName: "cueSwitch"
        checked: root.modelData.enabled
        padding: 0
        ToolTip.visible: hovered
        ToolTip.text: root.modelData.help
        onToggled: root.toggled(root.modelData.cue, checked)
    }
    Text {
        Layout.preferredWidth: 110
        text: root.modelData.name
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: SettingsMetrics.textPrimary
    }
    Item {
        id: bar
        Layout.fillWidth: true
        Layout.preferredHeight: 8
        Rectangle {
            anchors.fill: parent
            radius: 2
            color: Qt.rgba(0.5, 0.5, 0.5, 0.15)
        }
        Rectangle {
            objectName: "cueFill"
            width: bar.width * root.modelData.level
            height: parent.height
            radius: 2
            color: !root.modelData.hasSignal ? Qt.rgba(0.5, 0.5, 0.5, 0.3)
                 : root.modelData.isConfirm ? BrimletTheme.accent : "orange"
        }
        Rectangle {
            x: bar.width * root.modelData.thresholdLevel
            width: 1
            height: parent.height
            color: Qt.rgba(SettingsMetrics.textPrimary.r, SettingsMetrics.textPrimary.g, SettingsMetrics.textPrimary.b, 0.45)
        }
    }
    Text {
        Layout.preferredWidth: 36
        horizontalAlignment: Text.AlignRight
        text: root.modelData.levelText
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.family: SettingsMetrics.monospacedFontFamily
        color: SettingsMetrics.textPrimary
    }
    Text {
        Layout.preferredWidth: 40
        horizontalAlignment: Text.AlignRight
        text: root.modelData.framesText
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.family: SettingsMetrics.monospacedFontFamily
        color: SettingsMetrics.textSecondary
    }
    Text {
        Layout.preferredWidth: 44
        text: root.modelData.firedText
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.bold: true
        color: root.modelData.isConfirm ? "green" : "red"
    }
}
