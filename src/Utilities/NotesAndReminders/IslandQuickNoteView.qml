import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Utilities.NotesAndReminders

// The "quick-notes" section: one free text kept as it is typed.
ColumnLayout {
    id: root

    property QuickCaptureStore store: QuickCaptureStore

    implicitWidth: 380
    spacing: 8

    TextArea {
        objectName: "noteField"
        Layout.fillWidth: true
        Layout.preferredHeight: 120
        text: root.store ? root.store.note : ""
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        placeholderText: "Jot something down"
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.4)
        font.pixelSize: 13
        color: "white"
        selectByMouse: true
        onTextChanged: if (root.store && text !== root.store.note) root.store.note = text
        background: Rectangle {
            radius: 10
            color: Qt.rgba(1, 1, 1, 0.06)
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.15)
        }
    }
    // Only while the note is not on disk: why, until a retry of the write succeeds.
    Text {
        objectName: "noteSaveWarning"
        Layout.fillWidth: true
        visible: !!root.store && root.store.isNoteSaveFailing
        text: root.store ? root.store.noteSaveText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: "#ff6961"
    }
}
