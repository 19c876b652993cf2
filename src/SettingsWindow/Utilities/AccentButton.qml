import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls

// A small accent capsule with an optional leading symbol.
AbstractButton {
    id: root

    property string title
    property string symbol
    property color tint: BrimletTheme.accent

    leftPadding: 12
    rightPadding: 12
    topPadding: 5
    bottomPadding: 5
    focusPolicy: Qt.NoFocus
    opacity: root.enabled ? 1 : 0.4
    Accessible.name: root.title

    contentItem: RowLayout {
        spacing: 5
        SymbolImage {
            visible: root.symbol.length > 0
            name: root.symbol
            size: 11
            color: "white"
        }
        Text {
            text: root.title
            textFormat: Text.PlainText
            font: SettingsMetrics.systemFont(11, Font.DemiBold)
            color: "white"
        }
    }
    background: Rectangle {
        radius: height / 2
        color: root.down ? Qt.darker(root.tint, 1.15) : root.tint
    }
}
