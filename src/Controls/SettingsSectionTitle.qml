import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

Text {
    id: root

    Layout.fillWidth: true
    leftPadding: 12
    topPadding: 10
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    font: SettingsMetrics.sectionTitleFont
    color: SettingsMetrics.textTertiary
}
