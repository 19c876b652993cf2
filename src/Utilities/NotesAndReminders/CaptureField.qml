import QtQuick
import QtQuick.Controls.Basic

// A one-line text field on the dark island background.
TextField {
    id: root

    font.pixelSize: 13
    color: "white"
    placeholderTextColor: Qt.rgba(1, 1, 1, 0.4)
    selectByMouse: true
    background: Rectangle {
        implicitHeight: 30
        radius: 8
        color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 0.5
        border.color: root.activeFocus ? Qt.rgba(1, 1, 1, 0.35) : Qt.rgba(1, 1, 1, 0.15)
    }
}
