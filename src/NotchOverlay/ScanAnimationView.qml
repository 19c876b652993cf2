import QtQuick
import QtMultimedia
import Brimlet.NotchOverlay

// The scan media: the still while waiting, a result movie over it once its picture is ready.
Item {
    id: root

    property string media: "idle"
    readonly property alias host: host

    ScanAnimationHost {
        id: host
        media: root.media
    }

    Image {
        objectName: "still"
        anchors.fill: parent
        source: host.stillSource
        fillMode: Image.PreserveAspectFit
        smooth: true
        visible: host.showsStill
    }

    VideoOutput {
        id: video
        objectName: "movie"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
        visible: host.showsPlayer
    }

    Component.onCompleted: host.setVideoOutput(video)
}
