import QtQuick
import Brimlet.Controls

// The backdrop of the settings window: where the compositor blurs behind windows (KWin), the blur
// shows through a thin layer of the palette's window colour; elsewhere the backdrop is that colour,
// opaque, following light and dark like every token.
Rectangle {
    id: root

    readonly property bool isBlurred: material.isBlurred

    color: material.isBlurred ? Qt.rgba(systemPalette.window.r, systemPalette.window.g, systemPalette.window.b,
                                        SettingsMetrics.isDark ? 0.62 : 0.55)
                              : systemPalette.window

    VisualEffectMaterial {
        id: material
        isDark: SettingsMetrics.isDark
    }
    SystemPalette {
        id: systemPalette
    }
}
