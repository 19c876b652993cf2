import QtQuick

// The pre-setup glyph: the idle face-scan movie, looping with two seconds of stillness.
LoopingVideoView {
    resourceName: "idleanimation"
    pauseBetweenLoops: 2.0
    stillSource: host.scanStill
}
