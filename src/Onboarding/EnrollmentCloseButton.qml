import QtQuick
import Brimlet.Controls

// The small close cross of the capture panel; brighter under the pointer.
Item {
    id: root

    signal clicked

    implicitWidth: 28
    implicitHeight: 28
    Accessible.role: Accessible.Button
    Accessible.name: "Close"

    SymbolImage {
        anchors.centerIn: parent
        name: "xmark"
        size: 11
        color: "white"
        opacity: hover.hovered ? 1.0 : 0.8
    }
    HoverHandler { id: hover }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
