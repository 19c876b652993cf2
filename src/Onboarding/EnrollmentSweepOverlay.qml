import QtQuick
import Brimlet.Onboarding

// The live guidance sweep over the screen: the sweep of the pose being captured, replayed for
// each new direction, faded in and out as it is allowed to play. Never takes the pointer.
Item {
    id: root

    property QtObject overlay
    readonly property string playing: root.overlay ? root.overlay.playingDirection : ""

    Loader {
        id: sweep
        objectName: "sweep"
        anchors.fill: parent
        active: root.playing !== ""
        opacity: root.overlay && root.overlay.canPlay && root.playing !== "" ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: sweep.opacity < 1 ? root.overlay.showFadeMs : root.overlay.hideFadeMs
                easing.type: Easing.InOutQuad
            }
        }
        // A new direction is a new sweep: the loader remakes it.
        sourceComponent: root.playing === "" ? null : sweepComponent
        onLoaded: item.direction = root.playing
    }

    Connections {
        target: root.overlay
        function onPlayingDirectionChanged() {
            sweep.active = false
            sweep.active = Qt.binding(() => root.playing !== "")
        }
    }

    Component {
        id: sweepComponent
        EnrollmentDirectionSweep {}
    }
}
