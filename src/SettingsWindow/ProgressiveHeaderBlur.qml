import QtQuick
import Brimlet.SettingsWindow
import Brimlet.Controls

// Three layers of the window's backdrop under the header, fading out at different depths, so
// content scrolling beneath the header is covered most at the top. Takes no pointer input.
Item {
    id: root

    enabled: false

    Repeater {
        model: 3
        Rectangle {
            required property int index
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: root.height
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(backdrop.color.r, backdrop.color.g, backdrop.color.b, 0.45) }
                GradientStop { position: 1 - index / 3; color: Qt.rgba(backdrop.color.r, backdrop.color.g, backdrop.color.b, 0) }
            }
        }
    }
    VisualEffectView {
        id: backdrop
        visible: false
    }
}
