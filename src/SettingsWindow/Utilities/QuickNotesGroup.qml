import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.NotesAndReminders
import Brimlet.SettingsWindow.Utilities

// The island's quick note, saved by the store as it is typed.
SettingsGroup {
    id: root

    readonly property QuickCaptureStore store: QuickCaptureStore
    readonly property bool failing: !!root.store && root.store.isNoteSaveFailing

    KeyedRows {
        keys: ["editor", "hint"]
        dividersUnderText: false
        rows: ({ editor: editor, hint: hint })
    }

    Component {
        id: editor
        TextArea {
            objectName: "noteEditor"
            // A Loader holds the editor, so its height is its own: never below 90.
            implicitHeight: Math.max(90, contentHeight + topPadding + bottomPadding)
            leftPadding: 14
            rightPadding: 14
            topPadding: 9
            bottomPadding: 9
            text: root.store ? root.store.note : ""
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            font: SettingsMetrics.systemFont(12)
            color: SettingsMetrics.textPrimary
            background: null
            // Every edit reaches the store, which saves it; the store's own changes come back in.
            onTextChanged: if (root.store && text !== root.store.note) root.store.note = text
        }
    }
    Component {
        id: hint
        ColumnLayout {
            spacing: 0
            RowLayout {
                spacing: 6
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                // A failed save shows here, where the note is typed, until a retry succeeds.
                SymbolImage {
                    objectName: "noteSaveSymbol"
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 1
                    name: root.failing ? "exclamationmark.triangle.fill" : "checkmark.icloud"
                    size: 10
                    color: root.failing ? SettingsMetrics.systemRed : SettingsMetrics.textTertiary
                }
                Text {
                    objectName: "noteSaveCaption"
                    Layout.fillWidth: true
                    text: root.store ? root.store.noteSaveText : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: SettingsMetrics.systemFont(10)
                    color: root.failing ? SettingsMetrics.systemRed : SettingsMetrics.textTertiary
                }
                AbstractButton {
                    objectName: "clearNoteButton"
                    Layout.alignment: Qt.AlignTop
                    focusPolicy: Qt.NoFocus
                    Accessible.name: "Clear"
                    contentItem: Text {
                        text: "Clear"
                        textFormat: Text.PlainText
                        font: SettingsMetrics.systemFont(11)
                        color: BrimletTheme.accent
                    }
                    background: null
                    onClicked: if (root.store) root.store.note = ""
                }
            }
        }
    }
}
