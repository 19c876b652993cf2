import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Media

// The switch that lets the island follow and control media players.
SettingsGroup {
    id: root

    readonly property var media: MediaControlsStore

    SettingsRowContent {
        title: "Player Controls"
        subtitle: "Auto detects connected Music, Spotify, Safari, Chrome and Brave playback. Browser control requires JavaScript from Apple Events."
        icon: "play.circle.fill"
        iconGradient: AppleGradients.pink
        BrimletToggle {
            objectName: "playerControlsToggle"
            isOn: root.media.isEnabled
            onEdited: (value) => root.media.setEnabled(value)
        }
    }
}
