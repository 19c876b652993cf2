import QtQuick
import QtMultimedia
import Brimlet.Onboarding

// One of the application's movies, muted, played again and again with a still pause between
// plays; empty and transparent when there is no such movie.
Item {
    id: root

    property string resourceName
    // Seconds.
    property real pauseBetweenLoops: 2
    // Shown beneath the movie (until its first picture); none by default.
    property url stillSource
    readonly property alias host: host

    LoopingVideoHost {
        id: host
        resourceName: root.resourceName
        pauseBetweenLoops: root.pauseBetweenLoops
    }

    Image {
        objectName: "still"
        anchors.fill: parent
        source: root.stillSource
        fillMode: Image.PreserveAspectFit
        smooth: true
        visible: host.hasMovie
    }

    VideoOutput {
        id: video
        objectName: "movie"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
        visible: host.hasMovie
    }

    Component.onCompleted: host.setVideoOutput(video)
}
