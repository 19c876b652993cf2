import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.NotesAndReminders

// The "shortcuts" section: a Shortcut run by name.
ColumnLayout {
    id: root

    property QuickCaptureStore store: QuickCaptureStore

    implicitWidth: 380
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        CaptureField {
            objectName: "shortcutField"
            Layout.fillWidth: true
            placeholderText: "Shortcut name"
            enabled: root.store !== null && root.store.canRunShortcuts
            text: root.store ? root.store.shortcutsName : ""
            onTextEdited: root.store.shortcutsName = text
            onAccepted: root.store.runShortcut()
        }
        Button {
            id: runButton
            objectName: "runShortcutButton"
            text: "Run"
            enabled: root.store !== null && root.store.canRunShortcuts
            font.pixelSize: 12
            font.weight: Font.DemiBold
            onClicked: root.store.runShortcut()
            background: Rectangle {
                implicitWidth: 64
                implicitHeight: 28
                radius: 8
                color: BrimletTheme.accent
                opacity: !runButton.enabled ? 0.4 : runButton.down ? 0.8 : 1
            }
            contentItem: Text {
                text: runButton.text
                font: runButton.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
    Text {
        objectName: "shortcutMessage"
        Layout.fillWidth: true
        text: root.store ? root.store.shortcutMessage : ""
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: Qt.rgba(1, 1, 1, 0.6)
        wrapMode: Text.Wrap
    }
}
