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

    ShelfPanelModel {
        id: panelModel
        shown: root.visible && root.Window.window !== null && root.Window.window.visible
    }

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

    component TextButton: AbstractButton {
        id: textButton
        property color textColor
        hoverEnabled: true
        implicitWidth: textLabel.implicitWidth + 20
        implicitHeight: 26
        background: Rectangle {
            radius: 6
            color: textButton.hovered ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(1, 1, 1, 0.08)
        }
        contentItem: Label {
            id: textLabel
            text: textButton.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12
            color: textButton.textColor
        }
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

        // Segmented switch between the two lists.
        Rectangle {
            objectName: "segments"
            Accessible.name: panelModel.segmentLabel
            Layout.fillWidth: true
            implicitHeight: 28
            radius: 7
            color: Qt.rgba(1, 1, 1, 0.08)
            RowLayout {
                anchors.fill: parent
                anchors.margins: 2
                spacing: 2
                Repeater {
                    model: 2
                    delegate: AbstractButton {
                        id: segment
                        required property int index
                        readonly property bool selected: panelModel.filesSelected === (index === 1)
                        objectName: index === 0 ? "clipboardSegment" : "filesSegment"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        text: index === 0 ? panelModel.clipboardSegmentTitle : panelModel.filesSegmentTitle
                        onClicked: panelModel.filesSelected = (index === 1)
                        background: Rectangle {
                            radius: 5
                            color: segment.selected ? Qt.rgba(1, 1, 1, 0.18) : "transparent"
                        }
                        contentItem: Label {
                            text: segment.text
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: 12
                            font.weight: segment.selected ? Font.DemiBold : Font.Normal
                            color: segment.selected ? SettingsMetrics.textPrimary : SettingsMetrics.textSecondary
                        }
                    }
                }
            }
        }

        TextField {
            objectName: "searchField"
            Layout.fillWidth: true
            placeholderText: panelModel.searchPlaceholder
            text: panelModel.query
            onTextEdited: panelModel.query = text
            font.pixelSize: 12
            color: SettingsMetrics.textPrimary
            placeholderTextColor: SettingsMetrics.textSecondary
            leftPadding: 8
            background: Rectangle {
                implicitHeight: 28
                radius: 7
                color: Qt.rgba(1, 1, 1, 0.06)
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, 0.18)
            }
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
                TextButton {
                    objectName: "addFilesButton"
                    text: panelModel.addFilesTitle
                    textColor: SettingsMetrics.textPrimary
                    onClicked: panelModel.addFilesFromPanel()
                }
            }

            Label {
                objectName: "fileChooserMessage"
                visible: text.length > 0
                text: panelModel.fileChooserMessage
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: SettingsMetrics.textSecondary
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

            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: panelModel.historyToggleTitle
                    font.pixelSize: 12
                    color: SettingsMetrics.textPrimary
                }
                BrimletToggle {
                    objectName: "historySwitch"
                    isOn: panelModel.isHistoryEnabled
                    onEdited: (value) => panelModel.setHistoryEnabled(value)
                }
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

            TextButton {
                objectName: "clearButton"
                visible: panelModel.showsClearButton
                text: panelModel.clearTitle
                textColor: SettingsMetrics.systemRed
                onClicked: panelModel.clearHistory()
            }
        }
    }
}
