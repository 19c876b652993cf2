import QtQuick
import Brimlet.Controls

// The bouncing double chevron over the preview: come closer.
Item {
    id: root

    implicitWidth: 44
    implicitHeight: 44
    Accessible.ignored: true

    SymbolImage {
        anchors.centerIn: parent
        name: "chevron.up.2"
        size: 32
        color: "white"
        style: Text.Raised
        styleColor: Qt.rgba(0, 0, 0, 0.45)
        transform: Translate { id: bounce }
    }

    SequentialAnimation {
        loops: Animation.Infinite
        running: root.visible
        NumberAnimation { target: bounce; property: "y"; from: 0; to: -6; duration: 300; easing.type: Easing.OutQuad }
        NumberAnimation { target: bounce; property: "y"; from: -6; to: 0; duration: 300; easing.type: Easing.InQuad }
        PauseAnimation { duration: 500 }
    }
}
