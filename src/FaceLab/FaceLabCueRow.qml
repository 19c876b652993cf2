import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// One liveness cue: its switch, name, live level against its threshold, frames and firing.
RowLayout {
    id: root

    // The roles of a row of FaceLabPageModel.denyCues or confirmCues.
    required property string cue
    required property string name
    required property string help
    required property bool isOn
    required property bool hasSignal
    required property real level
    required property string levelText
    required property string framesText
    required property string firedText
    required property real thresholdLevel
    required property bool isConfirm
    signal toggled(string cue, bool enabled)

    objectName: "cueRow-" + root.cue
    spacing: 8
    opacity: root.isOn ? 1.0 : 0.45

    CheckBox {
        objectName: "cueSwitch"
        checked: root.isOn
        padding: 0
        ToolTip.visible: hovered
        ToolTip.text: root.help
        onToggled: root.toggled(root.cue, checked)
    }
    Text {
        Layout.preferredWidth: 110
        text: root.name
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
            width: bar.width * root.level
            height: parent.height
            radius: 2
            color: !root.hasSignal ? Qt.rgba(0.5, 0.5, 0.5, 0.3)
                 : root.isConfirm ? BrimletTheme.accent : "orange"
        }
        Rectangle {
            x: bar.width * root.thresholdLevel
            width: 1
            height: parent.height
            color: Qt.rgba(SettingsMetrics.textPrimary.r, SettingsMetrics.textPrimary.g, SettingsMetrics.textPrimary.b, 0.45)
        }
    }
    Text {
        Layout.preferredWidth: 36
        horizontalAlignment: Text.AlignRight
        text: root.levelText
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.family: SettingsMetrics.monospacedFontFamily
        color: SettingsMetrics.textPrimary
    }
    Text {
        Layout.preferredWidth: 40
        horizontalAlignment: Text.AlignRight
        text: root.framesText
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.family: SettingsMetrics.monospacedFontFamily
        color: SettingsMetrics.textSecondary
    }
    Text {
        Layout.preferredWidth: 44
        text: root.firedText
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.bold: true
        color: root.isConfirm ? "green" : "red"
    }
}
