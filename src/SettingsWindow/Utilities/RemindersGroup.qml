import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.NotesAndReminders
import Brimlet.SettingsWindow.Utilities

// A one-line reminder added to the system's reminders; the store reports how it went.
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
                    objectName: "reminderField"
                    placeholderText: "Add a reminder\u2026"
                    text: root.store ? root.store.reminderText : ""
                    onTextEdited: if (root.store) root.store.reminderText = text
                    onAccepted: if (root.store) root.store.addReminder()
                }
                AccentButton {
                    objectName: "addReminderButton"
                    title: "Add"
                    symbol: "plus"
                    onClicked: if (root.store) root.store.addReminder()
                }
            }
        }
    }
    Component {
        id: message
        CaptureMessageLine {
            objectName: "reminderMessage"
            text: root.store ? root.store.reminderMessage : ""
        }
    }
}
