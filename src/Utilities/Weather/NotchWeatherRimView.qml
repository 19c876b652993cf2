import QtQuick
import Brimlet.Utilities.Weather

// The rim the notch overlay loads by address: the overlay sets the scene, the day flag and its
// outline; the item is taller than the body by its particle margin, for the falling particles. It
// draws in a small window of its own over the panel, so that its animation redraws only the rim
// (inside the panel, its outline only, in a Wayland session).
NotchWeatherRim {
    id: root
    separateWindow: true
}
