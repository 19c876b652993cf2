import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Controls

// The camera choice: the current choice's name and a menu of "System default" and every camera of
// `devices` (a list model of {choiceId, title} rows). Choosing only reports the choice (an empty
// id for the system default).
Rectangle {
    id: root

    property string label
    property var devices: null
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
    MenuChoices {
        menu: menu
        model: root.devices
        delegate: CameraMenuItem {
            id: camera
            required property string choiceId
            required property string title
            objectName: "camera-" + camera.choiceId
            text: camera.title
            onTriggered: root.choose(camera.choiceId)
        }
    }
}
