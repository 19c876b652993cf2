import QtQuick
import Brimlet.Controls

// A capsule button of the onboarding panel: accent fill for the primary action, the surface
// colour for the others; drawn at 40 % and ignoring clicks and Return while disabled.
Item {
    id: root

    property string title
    property bool primary: false
    property real buttonWidth: 92
    property bool isEnabled: true
    // Return presses it.
    property bool isDefault: false
    signal clicked

    implicitWidth: root.buttonWidth
    implicitHeight: 38
    opacity: root.isEnabled ? 1.0 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: root.title

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.primary ? BrimletTheme.accent : BrimletTheme.surface
    }

    Text {
        anchors.centerIn: parent
        width: parent.width - 12
        horizontalAlignment: Text.AlignHCenter
        text: root.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: BrimletTheme.buttonFont
        color: BrimletTheme.textPrimary
    }

    MouseArea {
        objectName: "hitArea"
        anchors.fill: parent
        enabled: root.isEnabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.isDefault && root.isEnabled && root.visible
        onActivated: root.clicked()
    }
}
