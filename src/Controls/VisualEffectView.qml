import QtQuick
import Brimlet.Controls

// The backdrop of the settings window. Without a compositor blur behind windows on this
// platform it is the palette's window material, following light and dark like every token.
Rectangle {
    id: root

    color: systemPalette.window

    SystemPalette {
        id: systemPalette
    }
}
