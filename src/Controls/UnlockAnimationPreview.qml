import QtQuick
import QtQuick.Layouts
import Brimlet.Controls

// The small picture of an unlock-animation style inside its picker tile (112 x 76).
Item {
    id: root

    property string style

    implicitWidth: 112
    implicitHeight: 76

    // minimal: a black capsule with the lock at the left and the still at the right.
    Rectangle {
        objectName: "minimalPreview"
        visible: root.style === "minimal"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        height: 28
        radius: 14
        color: "black"

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 6
            SymbolImage {
                name: "lock.fill"
                size: 11
                color: "white"
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 6
            }
            UnlockStillThumbnail {
                objectName: "minimalStill"
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
            }
        }
    }

    // original: a black rounded square holding the still.
    Rectangle {
        objectName: "originalPreview"
        visible: root.style === "original"
        anchors.centerIn: parent
        width: 50
        height: 50
        radius: 17
        color: "black"

        UnlockStillThumbnail {
            objectName: "originalStill"
            anchors.fill: parent
            anchors.margins: 10
        }
    }
}
