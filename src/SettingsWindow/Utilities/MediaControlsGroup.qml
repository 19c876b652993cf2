import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Media

// The switch that lets the island follow and control media players and, while it is on, the
// media detection card with the followed source, the track and its transport.
SettingsGroup {
    id: root

    readonly property var media: MediaControlsStore

    SettingsRowContent {
        title: "Player Controls"
        subtitle: "Auto detects media players that publish their playback to the desktop, such as Spotify, VLC, Chrome and Brave."
        icon: "play.circle.fill"
        iconGradient: BadgeGradients.pink
        BrimletToggle {
            objectName: "playerControlsToggle"
            isOn: root.media.isEnabled
            onEdited: (value) => root.media.setEnabled(value)
        }
    }
    SettingsGroupDivider { visible: mediaCard.visible }
    MediaControlsCard {
        id: mediaCard
        objectName: "mediaControlsCard"
        Layout.fillWidth: true
        visible: root.media.isEnabled
        store: root.media
    }
}
