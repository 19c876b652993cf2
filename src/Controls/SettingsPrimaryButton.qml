import QtQuick
import QtQuick.Controls.Basic
import Brimlet.Controls

// The accent capsule button of a page or an empty state; compact uses smaller margins.
AbstractButton {
    id: root

    property string title
    property bool isEnabled: true
    property bool compact: false

    enabled: root.isEnabled
    opacity: root.isEnabled ? 1 : 0.4
    leftPadding: root.compact ? 14 : 16
    rightPadding: root.compact ? 14 : 16
    topPadding: root.compact ? 6 : 7
    bottomPadding: root.compact ? 6 : 7
    hoverEnabled: false
    focusPolicy: Qt.NoFocus
    Accessible.name: root.title

    contentItem: Text {
        text: root.title
        textFormat: Text.PlainText
        font: SettingsMetrics.systemFont(12, Font.DemiBold)
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        objectName: "buttonFill"
        radius: height / 2
        color: BrimletTheme.accent
    }
}
