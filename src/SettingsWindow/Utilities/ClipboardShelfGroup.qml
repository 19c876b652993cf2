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
                required property var modelData
                Layout.fillWidth: true
                spacing: 8
                AbstractButton {
                    Layout.fillWidth: true
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Copy this item back to the clipboard"
                    onClicked: shelf.copyClip(clip.modelData.id)
                    contentItem: RowLayout {
                        spacing: 6
                        SymbolImage { name: "doc.on.clipboard"; size: 11; color: SettingsMetrics.textSecondary }
                        Text {
                            Layout.fillWidth: true
                            text: clip.modelData.text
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
                    onClicked: shelf.removeClip(clip.modelData.id)
                }
            }
        }
        SmallText {
            objectName: "clipsEmpty"
            visible: shelf.clips.length === 0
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
                required property var modelData
                Layout.fillWidth: true
                spacing: 8
                AbstractButton {
                    Layout.fillWidth: true
                    enabled: !file.modelData.missing
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: "Show in file manager"
                    onClicked: shelf.revealFile(file.modelData.id)
                    contentItem: RowLayout {
                        spacing: 6
                        SymbolImage {
                            name: file.modelData.missing ? "doc.questionmark" : "doc"
                            size: 11
                            color: SettingsMetrics.textSecondary
                        }
                        Text {
                            Layout.fillWidth: true
                            text: file.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            font: SettingsMetrics.systemFont(12)
                            color: SettingsMetrics.textPrimary
                        }
                        Text {
                            objectName: "missingMark"
                            visible: file.modelData.missing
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
                    onClicked: shelf.removeFile(file.modelData.id)
                }
            }
        }
        SmallText {
            visible: shelf.files.length === 0
            text: "No files on your shelf yet."
        }
    }
}
