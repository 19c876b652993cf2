import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Screenshots

// The "screenshot" island panel: three capture tiles, the destination switch and the outcome.
ColumnLayout {
    id: root

    property ScreenshotCaptureStore store: ScreenshotCaptureStore

    spacing: 14

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 4
        spacing: 10
        enabled: !root.store.capturing
        opacity: enabled ? 1 : 0.4

        Repeater {
            model: root.store.tiles
            delegate: Button {
                id: tile
                required property var modelData
                objectName: "tile-" + modelData.mode
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                padding: 0
                topPadding: 16
                bottomPadding: 16
                onClicked: root.store.capture(modelData.mode)
                background: Rectangle {
                    radius: 12
                    color: Qt.rgba(1, 1, 1, tile.down ? 0.12 : tile.hovered ? 0.1 : 0.07)
                }
                contentItem: ColumnLayout {
                    spacing: 9
                    SymbolImage {
                        Layout.alignment: Qt.AlignHCenter
                        name: tile.modelData.symbol
                        size: 21
                        color: "white"
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: tile.modelData.title
                        color: "white"
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                }
            }
        }
    }

    RowLayout {
        Layout.leftMargin: 4
        spacing: 8
        enabled: !root.store.capturing
        BrimletToggle {
            objectName: "clipboardSwitch"
            isOn: root.store.copyToClipboard
            onEdited: value => root.store.copyToClipboard = value
        }
        Label {
            text: qsTr("Copy to clipboard")
            color: "white"
            font.pixelSize: 12
        }
    }

    Label {
        objectName: "hint"
        Layout.leftMargin: 4
        text: root.store.hint
        color: Qt.rgba(1, 1, 1, 0.6)
        font.pixelSize: 11
    }

    Label {
        objectName: "message"
        Layout.leftMargin: 4
        Layout.fillWidth: true
        text: root.store.message
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Qt.rgba(1, 1, 1, 0.6)
        font.pixelSize: 11
    }

    Button {
        objectName: "revealButton"
        visible: root.store.lastFile !== ""
        Layout.leftMargin: 4
        flat: true
        padding: 2
        onClicked: root.store.revealLastFile()
        contentItem: RowLayout {
            spacing: 5
            SymbolImage { name: "folder"; size: 11; color: "white" }
            Label { text: qsTr("Show last screenshot in the file manager"); color: "white"; font.pixelSize: 11 }
        }
        background: null
    }
}
