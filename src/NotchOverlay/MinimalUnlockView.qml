import QtQuick
import Brimlet.NotchOverlay

// The compact lock-screen pill: a lock on the left of the camera housing and the scan media on
// its right, in boxes of the same width.
Item {
    id: root

    property string media: "idle"
    property bool isUnlocked: false
    property string lockGlyph
    property string lockFontFamily
    property int lockPixelSize: 16
    property real edgeInset: 4
    property real mediaWidth: 34
    property real mediaVerticalInset: 8
    property real pulseScale: 1
    property real pulseOpacity: 1
    property int pulseAnimationMs: 400

    Text {
        objectName: "lockIcon"
        x: root.edgeInset
        width: root.mediaWidth
        height: root.height
        text: root.lockGlyph
        textFormat: Text.PlainText
        font.family: root.lockFontFamily
        font.pixelSize: root.lockPixelSize
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    ScanAnimationView {
        objectName: "minimalMedia"
        anchors.right: parent.right
        anchors.rightMargin: root.edgeInset + 4
        anchors.top: parent.top
        anchors.topMargin: root.mediaVerticalInset
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.mediaVerticalInset
        width: root.mediaWidth
        media: root.media
        scale: root.pulseScale
        opacity: root.pulseOpacity
        Behavior on scale { NumberAnimation { duration: root.pulseAnimationMs; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: root.pulseAnimationMs; easing.type: Easing.InOutQuad } }
    }
}
