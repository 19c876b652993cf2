import QtQuick
import Brimlet.Utilities.Weather

// The rim the notch overlay loads by address: the overlay sets the scene, the day flag and its
// outline; the item is 36 points taller than the body for the falling particles. It draws in a
// small window of its own over the panel, so that its animation redraws only the rim.
NotchWeatherRim {
    id: root
    separateWindow: true
}
