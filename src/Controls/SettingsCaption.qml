import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

Text {
    id: root

    Layout.fillWidth: true
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font: SettingsMetrics.systemFont(12)
    color: SettingsMetrics.textSecondary
}
