import QtQuick
import Brimlet.SettingsWindow
import QtQuick.Controls.Basic
import Brimlet.Controls

// A plain capsule button on the neutral fill with a hairline border.
AbstractButton {
    id: root

    property string title

    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    focusPolicy: Qt.NoFocus
    Accessible.name: root.title

    contentItem: Text {
        text: root.title
        textFormat: Text.PlainText
        font: SettingsMetrics.systemFont(12, Font.Medium)
        color: SettingsMetrics.textPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: height / 2
        color: SettingsMetrics.neutralButtonFill
        border.width: 0.5
        border.color: SettingsMetrics.rowBorder
    }
}
