import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Controls

// The camera choice: the current choice's name and a menu of "System default" and every camera.
// Choosing only reports the choice (an empty id for the system default).
Rectangle {
    id: root

    property string label
    // [{id, name}], in list order.
    property var devices: []
    signal selected(string deviceId)

    implicitHeight: 44
    radius: height / 2
    color: BrimletTheme.surface

    function choose(deviceId) {
        root.selected(deviceId)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        Text {
            objectName: "label"
            Layout.preferredWidth: 220
            Layout.preferredHeight: 30
            verticalAlignment: Text.AlignVCenter
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font: BrimletTheme.passwordPlaceholderFont
            color: BrimletTheme.textPrimary
        }
        Item { Layout.fillWidth: true }
        SymbolImage {
            name: "chevron.up.chevron.down"
            size: 10
            color: BrimletTheme.textSecondary
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: menu.popup(root, 0, root.height + 4)
    }

    Menu {
        id: menu
        objectName: "menu"
        background: Rectangle {
            implicitWidth: 240
            radius: 8
            color: BrimletTheme.surfaceRaised
        }
        delegate: CameraMenuItem {}
        CameraMenuItem {
            text: "System default"
            onTriggered: root.choose("")
        }
    }

    // One item per camera after "System default"; names are shown as plain text.
    Instantiator {
        model: root.devices
        delegate: CameraMenuItem {
            required property var modelData
            text: modelData.name
            onTriggered: root.choose(modelData.id)
        }
        onObjectAdded: (index, object) => menu.insertItem(index + 1, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
