import QtQuick
import Brimlet.SettingsWindow
import Brimlet.Controls

// The window's own surface under the header: opaque behind the header's controls, so rows scrolled
// beneath never show through the floating session pill, then fading out below them. There is no
// see-through blur on this platform to soften what would show. Takes no pointer input.
Item {
    id: root

    // The part of the height that stays opaque: the header's own row.
    property real opaqueHeight: 48
    readonly property color surface: Qt.tint(backdrop.color, SettingsMetrics.windowTintColor)

    enabled: false

    Rectangle {
        objectName: "headerBackdrop"
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: root.surface }
            GradientStop { position: Math.min(1, root.opaqueHeight / Math.max(1, root.height)); color: root.surface }
            GradientStop { position: 1; color: Qt.rgba(root.surface.r, root.surface.g, root.surface.b, 0) }
        }
    }
    VisualEffectView {
        id: backdrop
        visible: false
    }
}
