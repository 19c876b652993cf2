import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// The groups' small secondary text.
Text {
    Layout.fillWidth: true
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font: SettingsMetrics.systemFont(11)
    color: SettingsMetrics.textTertiary
}
