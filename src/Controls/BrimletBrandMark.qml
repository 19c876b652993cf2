import QtQuick

// The application's icon, fitted with its aspect kept into a square of the given side.
Item {
    id: root

    property real size: 80

    implicitWidth: root.size
    implicitHeight: root.size
    Accessible.role: Accessible.Graphic
    Accessible.name: "Brimlet"

    Image {
        anchors.fill: parent
        source: "qrc:/brimlet/appicon.svg"
        sourceSize: Qt.size(root.size * 2, root.size * 2)
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
