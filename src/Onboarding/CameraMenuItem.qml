import QtQuick
import QtQuick.Controls
import Brimlet.Controls

// An item of the camera menu: its title as plain text on the dark menu.
MenuItem {
    id: root

    implicitHeight: 28
    contentItem: Text {
        leftPadding: 6
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        verticalAlignment: Text.AlignVCenter
        font: BrimletTheme.passwordPlaceholderFont
        color: BrimletTheme.textPrimary
    }
    background: Rectangle {
        radius: 6
        color: root.highlighted ? BrimletTheme.accent : "transparent"
    }
}
