import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.NotesAndReminders
import Brimlet.SettingsWindow.Utilities

// A Shortcut run by name; the store reports how it went and keeps the name.
SettingsGroup {
    id: root

    readonly property QuickCaptureStore store: QuickCaptureStore

    KeyedRows {
        keys: ["form", "message"]
        dividersUnderText: false
        rows: ({ form: form, message: message })
    }

    Component {
        id: form
        ColumnLayout {
            spacing: 0
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.topMargin: 11
                Layout.bottomMargin: 11
                RoundedTextField {
                    objectName: "shortcutField"
                    placeholderText: "Shortcut name"
                    enabled: root.store !== null && root.store.canRunShortcuts
                    text: root.store ? root.store.shortcutsName : ""
                    onTextEdited: if (root.store) root.store.shortcutsName = text
                    onAccepted: if (root.store) root.store.runShortcut()
                }
                BorderedButton {
                    objectName: "runShortcutButton"
                    title: "Run"
                    enabled: root.store !== null && root.store.canRunShortcuts
                    onClicked: if (root.store) root.store.runShortcut()
                }
            }
        }
    }
    Component {
        id: message
        CaptureMessageLine {
            objectName: "shortcutMessage"
            text: root.store ? root.store.shortcutMessage : ""
        }
    }
}
