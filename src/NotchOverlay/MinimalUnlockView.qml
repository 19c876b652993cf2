import QtQuick
import Brimlet.NotchOverlay
import Brimlet.Controls

// The compact lock-screen pill: a lock on the left of the camera housing and the scan media on
// its right, in boxes of the same width.
Item {
    id: root

    property string media: "idle"
    property bool isUnlocked: false
    property string lockSymbol: "lock.fill"
    property real lockIconSize: 14
    property real edgeInset: 4
    property real mediaWidth: 34
    property real mediaVerticalInset: 8
    property real pulseScale: 1
    property real pulseOpacity: 1
    property int pulseAnimationMs: 400

    SymbolImage {
        objectName: "lockIcon"
        x: root.edgeInset
        width: root.mediaWidth
        height: root.height
        name: root.lockSymbol
        size: root.lockIconSize
        font.weight: Font.DemiBold
        color: "white"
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
