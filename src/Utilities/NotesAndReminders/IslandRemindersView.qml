import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.NotesAndReminders

// The "reminders" section: a reminder for the system's list (also kept by the island), then the
// island's own reminders.
ColumnLayout {
    id: root

    property QuickCaptureStore store: QuickCaptureStore
    property IslandReminderStore reminders: IslandReminderStore

    implicitWidth: 400
    spacing: 10

    CaptureField {
        objectName: "reminderField"
        Layout.fillWidth: true
        placeholderText: "Remind me to…"
        text: root.store ? root.store.reminderText : ""
        onTextEdited: root.store.reminderText = text
        onAccepted: root.store.addReminder()
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        BrimletToggle {
            objectName: "dueSwitch"
            isOn: root.store ? root.store.reminderHasDueDate : false
            onEdited: value => root.store.reminderHasDueDate = value
        }
        Text { text: "Due"; font.pixelSize: 12; color: "white" }
        CaptureField {
            objectName: "dueField"
            Layout.fillWidth: true
            enabled: root.store && root.store.reminderHasDueDate
            opacity: enabled ? 1 : 0.4
            text: root.store ? root.store.reminderDueText : ""
            onEditingFinished: root.store.reminderDueText = text
        }
        Button {
            id: addButton
            objectName: "addReminderButton"
            text: "Add"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            onClicked: root.store.addReminder()
            background: Rectangle {
                implicitWidth: 64
                implicitHeight: 28
                radius: 8
                color: BrimletTheme.accent
                opacity: addButton.down ? 0.8 : 1
            }
            contentItem: Text {
                text: addButton.text
                font: addButton.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
    Text {
        objectName: "reminderMessage"
        Layout.fillWidth: true
        text: root.store ? root.store.reminderMessage : ""
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: Qt.rgba(1, 1, 1, 0.6)
        wrapMode: Text.Wrap
    }
    IslandReminderList {
        Layout.fillWidth: true
        Layout.margins: 12
        store: root.reminders
    }
}
