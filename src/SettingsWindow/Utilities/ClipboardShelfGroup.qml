import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.SettingsWindow.Utilities

// The clipboard history switch, the newest copies and the file shelf.
SettingsGroup {
    id: root

    ClipboardGroupModel {
        id: shelf
        shown: root.visible && root.Window.window !== null && root.Window.window.visible && root.Window.active
    }

    SettingsRowContent {
        title: "Clipboard History"
        subtitle: "Save copied text on this computer. History starts after you turn this on."
        BrimletToggle {
            objectName: "historyToggle"
            isOn: shelf.historyEnabled
            onEdited: (value) => shelf.historyEnabled = value
        }
    }
    SettingsGroupDivider {}
    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        spacing: 9
        RowLayout {
            Layout.fillWidth: true
            Text { text: "Recent copies"; font: SettingsMetrics.rowFont; color: SettingsMetrics.textPrimary }
            Item { Layout.fillWidth: true }
            BorderedButton {
                objectName: "clearHistory"
                visible: shelf.showsClear
                title: "Clear"
                onClicked: shelf.clearHistory()
            }
        }
        Repeater {
            model: shelf.clips
            delegate: RowLayout {
                id: clip
                required property string clipId
                required property string text
                objectName: "clip"
                Layout.fillWidth: true
                spacing: 8
                AbstractButton {
                    objectName: "copyClip"
                    Layout.fillWidth: true
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Copy this item back to the clipboard"
                    onClicked: shelf.copyClip(clip.clipId)
                    contentItem: RowLayout {
                        spacing: 6
                        SymbolImage { name: "doc.on.clipboard"; size: 11; color: SettingsMetrics.textSecondary }
                        Text {
                            Layout.fillWidth: true
                            text: clip.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: SettingsMetrics.systemFont(12)
                            color: SettingsMetrics.textPrimary
                        }
                    }
                    background: Item {}
                }
                SymbolButton {
                    symbol: "xmark"
                    help: "Remove from history"
                    onClicked: shelf.removeClip(clip.clipId)
                }
            }
        }
        SmallText {
            objectName: "clipsEmpty"
            visible: shelf.clips.count === 0
            text: shelf.clipsEmptyText
        }
    }
    SettingsGroupDivider {}
    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        spacing: 9
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 3
                Text { text: "File Shelf"; font: SettingsMetrics.rowFont; color: SettingsMetrics.textPrimary }
                SmallText { text: "Keep handy references to files on this computer." }
            }
            Item { Layout.fillWidth: true }
            BorderedButton { title: "+ Add Files"; onClicked: shelf.addFiles() }
        }
        Repeater {
            model: shelf.files
            delegate: RowLayout {
                id: file
                required property string fileId
                required property string name
                required property bool missing
                objectName: "shelfFile"
                Layout.fillWidth: true
                spacing: 8
                AbstractButton {
                    objectName: "revealFile"
                    Layout.fillWidth: true
                    enabled: !file.missing
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Show in file manager"
                    onClicked: shelf.revealFile(file.fileId)
                    contentItem: RowLayout {
                        spacing: 6
                        SymbolImage {
                            name: file.missing ? "doc.questionmark" : "doc"
                            size: 11
                            color: SettingsMetrics.textSecondary
                        }
                        Text {
                            Layout.fillWidth: true
                            text: file.name
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            font: SettingsMetrics.systemFont(12)
                            color: SettingsMetrics.textPrimary
                        }
                        Text {
                            objectName: "missingMark"
                            visible: file.missing
                            text: "Missing"
                            font: SettingsMetrics.systemFont(11)
                            color: SettingsMetrics.textTertiary
                        }
                    }
                    background: Item {}
                }
                SymbolButton {
                    symbol: "xmark"
                    help: "Remove from file shelf"
                    onClicked: shelf.removeFile(file.fileId)
                }
            }
        }
        SmallText {
            visible: shelf.files.count === 0
            text: "No files on your shelf yet."
        }
    }
}
