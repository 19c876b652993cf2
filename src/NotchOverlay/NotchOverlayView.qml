import QtQuick

// The panel's root view: the closed notch body at the top centre, reporting where it reacts to
// the pointer.
Item {
    id: root

    required property QtObject controller

    Rectangle {
        id: body
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.controller.closedWidth
        height: root.controller.closedHeight
        color: "black"

        function report() {
            root.controller.windowController.reportInteractiveRect(Qt.rect(x, y, width, height))
        }
        onXChanged: report()
        onWidthChanged: report()
        onHeightChanged: report()
        Component.onCompleted: report()
    }
}
