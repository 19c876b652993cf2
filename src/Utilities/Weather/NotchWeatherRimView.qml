import QtQuick
import Brimlet.Utilities.Weather

// The rim the notch overlay loads by address: the overlay sets the scene, the day flag and its
// outline; the item is 36 points taller than the body for the falling particles.
NotchWeatherRim {
    id: root
}
