import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimlet.Controls
import Brimlet.Utilities.Clipboard

// The "clipboard-shelf" island panel: clipboard history and file shelf, one search field, the
// whole panel a drop target for files, every shelf row draggable into other applications.
// Shelved files are only revealed, never opened.
Rectangle {
    id: root

    readonly property ShelfPanelModel model: panelModel

    implicitWidth: 540
    implicitHeight: column.implicitHeight + 20
    radius: 14
    color: panelModel.dropTargeted ? Qt.rgba(BrimletTheme.accent.r, BrimletTheme.accent.g, BrimletTheme.accent.b, 0.16) : "transparent"

    ShelfPanelModel { id: panelModel }

    DropArea {
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: (drag) => { panelModel.dropTargeted = drag.hasUrls }
        onExited: panelModel.dropTargeted = false
        onDropped: (drop) => {
            panelModel.dropTargeted = false
            if (panelModel.dropUrls(drop.urls))
                drop.accept(Qt.CopyAction)
        }
    }

    component EmptyMessage: Label {
        Layout.fillWidth: true
        topPadding: 16
        bottomPadding: 16
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        color: SettingsMetrics.textSecondary
    }

    component IconButton: ToolButton {
        id: iconButton
        property string symbol
        property string help
        implicitWidth: 26
        implicitHeight: 26
        hoverEnabled: true
        ToolTip.visible: hovered && help.length > 0
        ToolTip.text: help
        contentItem: SymbolImage {
            name: iconButton.symbol
            size: 12
            color: SettingsMetrics.textSecondary
            opacity: iconButton.enabled ? 1 : 0.35
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 10
        spacing: 12

        TabBar {
            objectName: "segments"
            Layout.fillWidth: true
            Accessible.name: panelModel.segmentLabel
            currentIndex: panelModel.filesSelected ? 1 : 0
            TabButton {
                objectName: "clipboardSegment"
                text: panelModel.clipboardSegmentTitle
                onClicked: panelModel.filesSelected = false
            }
            TabButton {
                objectName: "filesSegment"
                text: panelModel.filesSegmentTitle
                onClicked: panelModel.filesSelected = true
            }
        }

        TextField {
            objectName: "searchField"
            Layout.fillWidth: true
            placeholderText: panelModel.searchPlaceholder
            text: panelModel.query
            onTextEdited: panelModel.query = text
        }

        // File shelf
        ColumnLayout {
            objectName: "fileShelf"
            visible: panelModel.filesSelected
            Layout.fillWidth: true
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                SymbolImage { name: "square.and.arrow.down"; size: 12; color: SettingsMetrics.textSecondary }
                Label { text: panelModel.dropTitle; font.pixelSize: 12; color: SettingsMetrics.textPrimary }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "addFilesButton"
                    text: panelModel.addFilesTitle
                    font.pixelSize: 12
                    onClicked: panelModel.addFilesFromPanel()
                }
            }

            EmptyMessage {
                objectName: "filesEmptyText"
                visible: text.length > 0
                text: panelModel.filesSelected ? panelModel.emptyText : ""
            }

            Repeater {
                objectName: "fileRows"
                model: panelModel.fileRows
                delegate: Rectangle {
                    id: fileRow
                    required property int index
                    required property string name
                    required property string detail
                    required property bool exists
                    required property string path
                    required property url fileUrl
                    Layout.fillWidth: true
                    implicitHeight: fileRowLayout.implicitHeight + 20
                    radius: 10
                    color: Qt.rgba(1, 1, 1, 0.06)

                    Drag.active: dragHandler.active
                    Drag.dragType: Drag.Automatic
                    Drag.supportedActions: Qt.CopyAction
                    Drag.mimeData: { "text/uri-list": fileRow.fileUrl.toString() }
                    DragHandler { id: dragHandler; target: null }

                    RowLayout {
                        id: fileRowLayout
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 10
                        ShelfFileIcon {
                            path: fileRow.path
                            Layout.preferredWidth: 28
                            Layout.preferredHeight: 28
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: fileRow.name
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                maximumLineCount: 1
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                color: SettingsMetrics.textPrimary
                            }
                            Label {
                                Layout.fillWidth: true
                                text: fileRow.detail
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                maximumLineCount: 1
                                font.pixelSize: 10
                                color: SettingsMetrics.textSecondary
                            }
                        }
                        IconButton {
                            objectName: "revealButton"
                            symbol: "folder"
                            help: panelModel.revealHelp
                            enabled: fileRow.exists
                            onClicked: panelModel.revealFile(fileRow.index)
                        }
                        IconButton {
                            objectName: "removeFileButton"
                            symbol: "xmark"
                            help: panelModel.removeFileHelp
                            onClicked: panelModel.removeFile(fileRow.index)
                        }
                    }
                }
            }
        }

        // Clipboard history
        ColumnLayout {
            objectName: "clipboardList"
            visible: !panelModel.filesSelected
            Layout.fillWidth: true
            spacing: 8

            Switch {
                objectName: "historySwitch"
                text: panelModel.historyToggleTitle
                font.pixelSize: 12
                checked: panelModel.isHistoryEnabled
                onToggled: panelModel.setHistoryEnabled(checked)
            }

            EmptyMessage {
                objectName: "clipsEmptyText"
                visible: text.length > 0
                text: panelModel.filesSelected ? "" : panelModel.emptyText
            }

            Repeater {
                objectName: "clipRows"
                model: panelModel.clipRows
                delegate: Rectangle {
                    id: clipRow
                    required property int index
                    required property string text
                    required property string timeText
                    Layout.fillWidth: true
                    implicitHeight: clipRowLayout.implicitHeight + 20
                    radius: 10
                    color: Qt.rgba(1, 1, 1, 0.06)

                    RowLayout {
                        id: clipRowLayout
                        anchors.fill: parent
                        anchors.margins: 10
                        spacing: 10
                        AbstractButton {
                            objectName: "copyClipButton"
                            Layout.fillWidth: true
                            implicitHeight: clipLabel.implicitHeight
                            hoverEnabled: true
                            ToolTip.visible: hovered
                            ToolTip.text: panelModel.copyHelp
                            onClicked: panelModel.copyClip(clipRow.index)
                            contentItem: ColumnLayout {
                                id: clipLabel
                                spacing: 4
                                Label {
                                    objectName: "clipText"
                                    Layout.fillWidth: true
                                    text: clipRow.text
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 3
                                    elide: Text.ElideRight
                                    font.pixelSize: 12
                                    color: SettingsMetrics.textPrimary
                                }
                                Label {
                                    text: clipRow.timeText
                                    font.pixelSize: 10
                                    color: SettingsMetrics.textSecondary
                                }
                            }
                        }
                        IconButton {
                            objectName: "deleteClipButton"
                            symbol: "xmark"
                            help: panelModel.deleteClipHelp
                            onClicked: panelModel.removeClip(clipRow.index)
                        }
                    }
                }
            }

            Button {
                objectName: "clearButton"
                visible: panelModel.showsClearButton
                text: panelModel.clearTitle
                font.pixelSize: 12
                palette.buttonText: SettingsMetrics.systemRed
                onClicked: panelModel.clearHistory()
            }
        }
    }
}
